#pragma once
// What a floating panel ("bar") shows: a titled, coloured window of lines, each a text field,
// a button, a choice from a list, or a collapsible group holding other lines. Plain data, so
// a bar can be built and checked without a GL context.

#include <functional>
#include <string>
#include <vector>

namespace Orvane::ui {

enum class LineKind { Text, Button, Choice, Group };

// Something the user did in a panel. Actions are queued while the panels are drawn and carried
// out later (PanelLayer::ApplyActions), outside the drawing.
struct Action {
    std::string bar;
    std::string line;
    LineKind kind = LineKind::Button;
    std::string text;  // text fields: the text entered
    int choice = 0;    // choices: the index chosen
};

struct Line {
    LineKind kind = LineKind::Button;
    std::string id;                     // unique within the bar
    std::string label;                  // shown
    std::string group;                  // id of the group line it sits in; empty at the top level
    bool opened = false;                // groups: open when first shown
    std::vector<std::string> choices;   // choices: the list, index 0 first
    std::function<std::string()> text;  // text fields: the current text
    std::function<int()> chosen;        // choices: the current index
    std::function<void(const Action&)> act;  // run when a queued action of this line is applied
};

struct BarSpec {
    std::string name;  // unique among the bars shown
    std::string label;
    int red = 0, green = 0, blue = 0;  // 0 to 255
    int alpha = 255;                   // background opacity, 0 to 255
    int width = 200, height = 200;
    int x = -1, y = -1;  // top-left corner in window pixels; -1: the layer's default place
    std::vector<Line> lines;

    // The line of that id, or null.
    const Line* FindLine(const std::string& id) const;
    // Lines in the order they are shown: a group is followed by its members, depth first.
    std::vector<const Line*> ShownOrder() const;
};

}  // namespace Orvane::ui
