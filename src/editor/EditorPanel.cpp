/*
 * Turns one XML element into a tree of entries, and that tree into the bar the panel layer shows.
 * Fill walks the element and keeps pointers to its nodes and attributes; Describe later makes
 * lines whose callbacks read and edit through those pointers. The callbacks hold the panel, its
 * entries and child panels by plain address, so these must outlive the bar. The editor supplies
 * the child panels and carries out the edits, while the panel keeps its choices, colour and place
 * between showings.
 */
#include "editor/EditorPanel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/XmlProperties.h"
#include "editor/Editor.h"

namespace Orvane {

namespace {

// rapidxml gives a name as a pointer and a length, so the lengths are compared before the bytes;
// "Objects" is not taken for "Object".
bool ElementNamed(const XmlNode* element, const char* name) {
    const size_t length = std::strlen(name);
    return element->name_size() == length && std::memcmp(element->name(), name, length) == 0;
}

std::string Text(const char* data, size_t size) {
    return std::string(data, size);
}

// 256 gives a value from 128 to 255, while a stored 200 comes back as 200, which lets Rebuild keep
// a colour.
int RandomLight(int component) {
    return component > 255 ? 128 + std::rand() % 128 : component;
}

}  // namespace

EditorPanel::EditorPanel(Editor& owner, XmlDocument& doc, XmlNode* e, bool isRoot, std::string bar)
    : editor(owner),
      document(&doc),
      root(isRoot),
      name(DisplayName(e)),
      barName(std::move(bar)),
      element(e) {}

EditorPanelEntry* EditorPanel::AddEntry(EditorPanelEntry::Kind kind, const std::string& label,
                                        EditorPanelEntry* group) {
    auto entry = std::make_unique<EditorPanelEntry>();
    entry->kind = kind;
    // Groups, nested fields and buttons share this counter, so no two entries of a panel get the
    // same id. The first one ends in "v1".
    entry->name = barName + "v" + std::to_string(++entryCounter);
    entry->label = label;
    entry->parentGroup = group;
    // Taken before the move below. The entry itself stays where it is when the vector grows, so
    // the address remains good for callers and for parentGroup.
    EditorPanelEntry* added = entry.get();
    (group ? group->children : entries).push_back(std::move(entry));
    return added;
}

void EditorPanel::Fill() {
    if (!element) return;
    if (ElementNamed(element, "Properties") || ElementNamed(element, "Song")) {
        FillProperties(element, nullptr);
    } else if (ElementNamed(element, "Object")) {
        FillObject();
    } else if (ElementNamed(element, "Objects")) {
        // Even an empty list of objects offers the catalogues, so a room can be started.
        FillChildPanels();
        objectsButtons = true;
    } else if (ElementNamed(element, "Room")) {
        FillChildPanels();
        // A room without child elements gets no buttons for changing rooms.
        roomButtons = FirstElement(element) != nullptr;
    } else {
        FillChildPanels();
    }
}

// Walks the elements in document order. One with elements below it becomes a group and is entered;
// a leaf becomes a field. A "position" holding "x" and "y" thus gives one group with two fields,
// and attributes of these elements get no field.
void EditorPanel::FillProperties(XmlNode* parent, EditorPanelEntry* group) {
    for (XmlNode* child = FirstElement(parent); child; child = NextElement(child)) {
        if (FirstElement(child)) {
            FillProperties(child, AddEntry(EditorPanelEntry::Group, DisplayName(child), group));
        } else {
            EditorPanelEntry* field = AddEntry(EditorPanelEntry::Field, DisplayName(child), group);
            field->element = child;
            RememberSpacial(*field);
        }
    }
}

// Recognises a value by the labels of the groups around it: "Spacial" then "rotation", or
// "Spacial", "position", "x". The field's element must be set before the call, since that pointer
// is what gets stored. If a label occurs twice, the later leaf replaces the earlier.
void EditorPanel::RememberSpacial(const EditorPanelEntry& field) {
    const EditorPanelEntry* group = field.parentGroup;
    if (!group) return;
    if (field.label == "rotation" && group->label == "Spacial") {
        spacial.rotation = field.element;
        return;
    }
    const EditorPanelEntry* outer = group->parentGroup;
    if (!outer || outer->label != "Spacial") return;
    const bool x = field.label == "x", y = field.label == "y";
    if (group->label == "position") {
        if (x) spacial.positionX = field.element;
        if (y) spacial.positionY = field.element;
    } else if (group->label == "scale") {
        if (x) spacial.scaleX = field.element;
        if (y) spacial.scaleY = field.element;
    }
}

void EditorPanel::FillObject() {
    ++editor.nameCounter;
    // An empty resource attribute counts as none. When the editor returns no panel for the file,
    // the button is left out and the object's own fields are still filled.
    if (auto* resource = FindAttribute(element, "resource"); resource && resource->value_size()) {
        EditorPanel* panel = editor.ResourcePanel(Text(resource->value(), resource->value_size()));
        if (panel)
            AddEntry(EditorPanelEntry::PanelButton, "Open Resource", nullptr)->childPanel = panel;
    }
    for (auto* a = element->first_attribute(); a; a = a->next_attribute()) {
        AddEntry(EditorPanelEntry::Field, Text(a->name(), a->name_size()), nullptr)->attribute = a;
    }
    // Looks at direct children only. A "Spacial" without elements below it counts as well,
    // although it becomes a plain field and leaves the pointers in spacial null.
    for (XmlNode* component = FirstElement(element); component; component = NextElement(component))
        hasSpacial = hasSpacial || DisplayName(component) == "Spacial";
    FillProperties(element, nullptr);
    deleteAllowed = addComponentAllowed = true;
}

void EditorPanel::FillChildPanels() {
    for (XmlNode* child = FirstElement(element); child; child = NextElement(child)) {
        EditorPanel* panel = editor.NewPanel(*document, child, false);
        AddEntry(EditorPanelEntry::PanelButton, DisplayName(child), nullptr)->childPanel = panel;
    }
}

// Uses the whole-number mean of the components, so darker bars are more opaque: 128, 128, 128
// gives 127 * 0.6 + 51, cut to 127.
int EditorPanel::Alpha(int red, int green, int blue) {
    return static_cast<int>((255 - (red + green + blue) / 3) * 0.6 + 51);
}

// In a window 1000 pixels high, 10 lines give 210, and from 46 lines on the height stays at 750.
int EditorPanel::Height(int lines, int windowHeight) {
    return std::min(15 * lines + 60, static_cast<int>(0.75 * windowHeight));
}

ui::Line EditorPanel::Button(const std::string& id, const std::string& label,
                             std::function<void(const ui::Action&)> act) const {
    ui::Line line;
    line.kind = ui::LineKind::Button;
    line.id = id;
    line.label = label;
    line.act = std::move(act);
    return line;
}

void EditorPanel::AddLines(ui::BarSpec& bar, const EditorPanelEntry& entry) {
    const std::string group = entry.parentGroup ? entry.parentGroup->name : std::string();
    if (entry.kind == EditorPanelEntry::PanelButton) {
        EditorPanel* child = entry.childPanel;
        // Pressing the button while the child's bar is shown changes nothing, because Build
        // returns early then.
        ui::Line line = Button(entry.name, entry.label, [child](const ui::Action&) {
            // Opened at the default place in a new random colour.
            if (child) child->Build(256, 256, 256, -1, -1);
        });
        line.group = group;
        bar.lines.push_back(std::move(line));
        return;
    }
    ui::Line line;
    line.id = entry.name;
    line.label = entry.label;
    line.group = group;
    if (entry.kind == EditorPanelEntry::Group) {
        line.kind = ui::LineKind::Group;
        // The group's line goes in ahead of its children's lines, which refer to it by id.
        bar.lines.push_back(std::move(line));
        for (const auto& child : entry.children)
            AddLines(bar, *child);
        return;
    }
    line.kind = ui::LineKind::Text;
    const EditorPanelEntry* field = &entry;
    // Reads the XML whenever it is called instead of keeping a copy, so the line follows later
    // edits. A field has either an attribute or an element.
    line.text = [field] {
        return field->attribute ? ValueText(field->attribute) : ValueText(field->element);
    };
    // The entry is owned by this panel as a non-const object, so casting const away to edit it is
    // allowed.
    EditorPanelEntry* edited = const_cast<EditorPanelEntry*>(field);
    line.act = [this, edited](const ui::Action& action) {
        editor.SetFieldText(*this, *edited, action.text);
    };
    bar.lines.push_back(std::move(line));
}

ui::BarSpec EditorPanel::Describe(int r, int g, int b, int px, int py) {
    ui::BarSpec bar;
    bar.name = barName;
    bar.label = name;
    bar.red = r, bar.green = g, bar.blue = b;
    bar.alpha = Alpha(r, g, b);
    // A place counts only when both coordinates are set: 40 and -1 become -1 and -1, the default
    // place.
    bar.x = px >= 0 && py >= 0 ? px : -1;
    bar.y = px >= 0 && py >= 0 ? py : -1;
    if (!root)
        bar.lines.push_back(
            Button(barName + "close", "[x]", [this](const ui::Action&) { CloseBar(); }));
    if (hasSpacial) {
        bar.lines.push_back(Button(barName + "select", "Select Object", [this](const ui::Action&) {
            editor.SelectThroughPanel(*this);
        }));
    }
    for (const auto& entry : entries)
        AddLines(bar, *entry);
    // The member pointer says which choice of the panel a line reads and sets. The value lives in
    // the panel, so it outlasts the bar. Both the archetype and the component list use
    // chosenEntry; Fill enables only one of them for an element.
    auto choice = [this](const std::string& id, const std::string& label, const Catalogue& from,
                         int EditorPanel::*value) {
        ui::Line line;
        line.kind = ui::LineKind::Choice;
        line.id = id;
        line.label = label;
        line.choices = from.Choices();
        line.chosen = [this, value] { return this->*value; };
        line.act = [this, value](const ui::Action& action) { this->*value = action.choice; };
        return line;
    };
    if (objectsButtons) {
        bar.lines.push_back(choice(barName + "append", "Select Resource", editor.Archetypes(),
                                   &EditorPanel::chosenEntry));
        bar.lines.push_back(Button(barName + "add", "Add Game Object",
                                   [this](const ui::Action&) { editor.AddGameObject(*this); }));
        bar.lines.push_back(choice(barName + "appendArt", "Select Asset Type",
                                   editor.AssetArchetypes(), &EditorPanel::chosenArtAsset));
        bar.lines.push_back(Button(barName + "addArt", "Add Art Asset",
                                   [this](const ui::Action&) { editor.AddArtAsset(*this); }));
    }
    if (addComponentAllowed) {
        bar.lines.push_back(choice(barName + "appComp", "Select Component", editor.Components(),
                                   &EditorPanel::chosenEntry));
        bar.lines.push_back(Button(barName + "addComp", "Add New Component",
                                   [this](const ui::Action&) { editor.AddComponent(*this); }));
    }
    if (deleteAllowed) {
        bar.lines.push_back(Button(barName + "delete", "Delete Object",
                                   [this](const ui::Action&) { editor.DeleteObject(*this); }));
    }
    if (roomButtons) {
        bar.lines.push_back(Button("LoadNextRoom", "Load Next Room",
                                   [this](const ui::Action&) { editor.NextRoom(); }));
        bar.lines.push_back(Button("LoadPrevRoom", "Load Prev Room",
                                   [this](const ui::Action&) { editor.PreviousRoom(); }));
    }
    // Must come after the last line is added, as the count includes the lines inside groups.
    bar.height = Height(static_cast<int>(bar.lines.size()), editor.WindowHeight());
    bar.width = 200;
    return bar;
}

bool EditorPanel::Shown() const {
    return editor.Ui().FindBar(barName) != nullptr;
}

void EditorPanel::Build(int r, int g, int b, int px, int py) {
    if (Shown() || !element) return;
    // The final colour is stored, not the 256 that asked for a random one, so a later Rebuild
    // draws no new colour.
    red = RandomLight(r);
    green = RandomLight(g);
    blue = RandomLight(b);
    editor.Ui().AddBar(Describe(red, green, blue, px, py));
}

// The place has to be read before the bar is deleted. When the layer has no such bar, the place
// kept earlier stays.
void EditorPanel::CloseBar() {
    int px = -1, py = -1;
    if (!editor.Ui().BarPosition(barName, px, py)) return;
    // A place beyond the right or lower edge goes back to 0 on that axis, so the next showing
    // starts within the window. A negative one is kept, and Describe then uses the default place.
    if (px > editor.WindowWidth()) px = 0;
    if (py > editor.WindowHeight()) py = 0;
    x = px;
    y = py;
    editor.Ui().DeleteBar(barName);
}

// A hidden panel stays hidden and keeps its old label. CloseBar fills x and y, so it must run
// before Build, which would also do nothing while the bar is shown. With a null element the bar is
// closed and does not return.
void EditorPanel::Rebuild(const std::string& label) {
    if (!Shown()) return;
    CloseBar();
    name = label;
    Build(red, green, blue, x, y);
}

}  // namespace Orvane
