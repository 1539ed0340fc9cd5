#include "platform/ui/PanelBar.h"

#include <map>

namespace Orvane::ui {

const Line* BarSpec::FindLine(const std::string& id) const {
    for (const Line& line : lines) {
        if (line.id == id) return &line;
    }
    return nullptr;
}

std::vector<const Line*> BarSpec::ShownOrder() const {
    std::map<std::string, const Line*> groups;
    for (const Line& line : lines) {
        if (line.kind == LineKind::Group) groups.emplace(line.id, &line);
    }
    std::map<std::string, std::vector<const Line*>> members;
    std::vector<const Line*> top;
    for (const Line& line : lines) {
        // A group cannot sit in itself; a line naming an unknown group goes to the top level.
        if (!line.group.empty() && line.group != line.id && groups.count(line.group)) {
            members[line.group].push_back(&line);
        } else {
            top.push_back(&line);
        }
    }
    std::vector<const Line*> order;
    std::map<std::string, bool> visited;
    std::function<void(const Line*)> visit = [&](const Line* line) {
        if (line->kind == LineKind::Group) {
            if (visited[line->id]) return;  // groups nested in a circle are shown once
            visited[line->id] = true;
        }
        order.push_back(line);
        if (line->kind != LineKind::Group) return;
        for (const Line* member : members[line->id])
            visit(member);
    };
    for (const Line* line : top)
        visit(line);
    return order;
}

}  // namespace Orvane::ui
