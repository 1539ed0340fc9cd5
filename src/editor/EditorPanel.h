#pragma once
// One editor panel: what it shows of one XML element, built from the XML (the model), and the
// bar it hands to the panel layer while it is shown.

#include <memory>
#include <string>
#include <vector>

#include "editor/EditorXml.h"
#include "platform/ui/PanelBar.h"

namespace Orvane {

class Editor;
class EditorPanel;

// A line or group of a panel.
struct EditorPanelEntry {
    enum Kind { Field, Group, PanelButton };
    Kind kind = Field;
    std::string name;   // the line's id: the bar name, "v" and the panel's entry count
    std::string label;  // shown
    std::vector<std::unique_ptr<EditorPanelEntry>> children;  // a group's entries
    EditorPanel* childPanel = nullptr;  // a panel button's panel (owned by the editor)
    EditorPanelEntry* parentGroup = nullptr;
    // A field edits the text of an attribute or of an element.
    rapidxml::xml_attribute<>* attribute = nullptr;
    XmlNode* element = nullptr;
};

class EditorPanel {
public:
    EditorPanel(Editor& editor, XmlDocument& document, XmlNode* element, bool root,
                std::string barName);

    Editor& editor;
    XmlDocument* document;  // the opened file the element belongs to
    bool root;              // the room file's first panel: no close button
    int entryCounter = 0;
    std::string name;  // the label: the element's display name
    std::vector<std::unique_ptr<EditorPanelEntry>> entries;
    std::string barName;
    bool hasSpacial = false;   // an object with a "Spacial" component: "Select Object"
    bool roomButtons = false;  // "Load Next Room", "Load Prev Room"
    SpacialElements spacial;   // found while filling
    int red = 256, green = 256, blue = 256;  // kept while the bar is closed
    int x = -1, y = -1;                      // -1: not set
    XmlNode* element;
    bool objectsButtons = false;  // catalogue choices, "Add Game Object", "Add Art Asset"
    int chosenEntry = 0;          // archetype or component choice; 0 "NULL"
    int chosenArtAsset = 0;
    bool deleteAllowed = false;
    bool addComponentAllowed = false;

    // Fills the entries from the element (by its name); creates the panels of child elements
    // and of resource files through the editor.
    void Fill();
    // Adds a field, group or panel button; group null means the top level.
    EditorPanelEntry* AddEntry(EditorPanelEntry::Kind kind, const std::string& label,
                               EditorPanelEntry* group);

    // The bar this panel shows, in that colour (0 to 255) and at that place (-1: the layer's
    // default place).
    ui::BarSpec Describe(int red, int green, int blue, int x, int y);
    // Shows the bar (nothing when it is shown or the panel has no element). A colour
    // component above 255 is replaced by a random light one; the colour is kept.
    void Build(int red, int green, int blue, int x, int y);
    bool Shown() const;
    // Keeps the bar's place and removes it; the panel stays and can be shown again.
    void CloseBar();
    // When shown: closes the bar and builds it again with that label, at its place and in
    // its colour (after a change of the entries).
    void Rebuild(const std::string& label);

    // The background opacity of a bar of that colour: 204 for black, 51 for white.
    static int Alpha(int red, int green, int blue);
    // 15 pixels a line and 60 more, at most three quarters of the window's height.
    static int Height(int lines, int windowHeight);

private:
    void FillProperties(XmlNode* parent, EditorPanelEntry* group);
    void RememberSpacial(const EditorPanelEntry& field);
    void FillObject();
    void FillChildPanels();
    void AddLines(ui::BarSpec& bar, const EditorPanelEntry& entry);
    ui::Line Button(const std::string& id, const std::string& label,
                    std::function<void(const ui::Action&)> act) const;
};

}  // namespace Orvane
