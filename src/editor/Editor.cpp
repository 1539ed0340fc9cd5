/*
 * Edits the XML files behind the current room while the game runs. Open parses the room file and
 * fills panels from it, which pulls in resource files through ResourcePanel; edits go into the
 * parsed documents, and Save prints these back over the files. Update applies the queued panel
 * actions, then the reload requests, then the mouse. A drag moves the live object at once, and
 * releasing the button copies the result into the XML. The selection ties a live object to its
 * room file element through placed_, by name and order. Panels and selection point into documents
 * owned by files_.
 */
#include "editor/Editor.h"

#include <SDL/SDL.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "core/Commands.h"
#include "core/EngineState.h"
#include "core/FrameClock.h"
#include "core/Input.h"
#include "core/Object.h"
#include "core/ObjectLookup.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "core/TextFile.h"
#include "core/XmlProperties.h"
#include "core/XmlWriter.h"
#include "editor/EditorMouse.h"
#include "graphics/Graphics.h"
#include "world/RoomManager.h"

namespace Orvane {

Editor* gEditor = nullptr;

namespace {

constexpr int kKeyS = 115;
constexpr int kKeyR = 114;
constexpr int kLeftButton = 1;
constexpr int kRightButton = 3;

const char* const kHelp =
    "Glimmets level editor\n"
    "\n"
    "`             close the editor (saves every opened file)\n"
    "q + click     select the object under the mouse (again: deselect)\n"
    "left drag     move the selected object\n"
    "s + left drag scale it, r + left drag rotate it\n"
    "right drag    pan the view, s + right drag zoom\n"
    "\n"
    "Field edits take effect when Enter is pressed or the field is left.";

// The length is compared first, so "Object" does not match an element called "Objects", and the
// element's name need not end in a zero. A null element matches nothing.
bool ElementNamed(const XmlNode* element, const char* name) {
    const size_t length = std::strlen(name);
    return element && element->name_size() == length &&
           std::memcmp(element->name(), name, length) == 0;
}

XmlNode* ChildElementNamed(const XmlNode* parent, const char* name) {
    for (XmlNode* child = FirstElement(parent); child; child = NextElement(child)) {
        if (ElementNamed(child, name)) return child;
    }
    return nullptr;
}

// Counts the node itself, if it is an element, and the elements at any depth below it. A document
// holding one root with two empty children gives 3. Save compares such counts.
int CountElements(const XmlNode* node) {
    int count = node->type() == rapidxml::node_element ? 1 : 0;
    for (const XmlNode* child = node->first_node(); child; child = child->next_sibling())
        count += CountElements(child);
    return count;
}

void SetCursorShown(bool shown) {
    // Without SDL video there is no cursor to switch, and the call is left out.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

// A property element as the shipped files write them: <Property key="...">.
XmlNode* NewProperty(XmlDocument& document, const char* key) {
    // rapidxml keeps the pointers and does not copy the strings, so key has to outlive the
    // document. WriteBack passes string literals down to here.
    XmlNode* property = document.allocate_node(rapidxml::node_element, "Property");
    property->append_attribute(document.allocate_attribute("key", key));
    return property;
}

}  // namespace

Editor::Editor() {
    // The hook reads gEditor at each call and not now, so it follows later changes of the pointer.
    EditorHook::Install([]() -> EditorLink* { return gEditor; });
}

Editor::~Editor() {
    // The UI goes before the members are destroyed, because its bars and queued actions refer to
    // the panels. Nothing is saved here.
    ui_.Terminate();
}

bool Editor::IsOpen() const {
    // The panel list doubles as the open flag: Open adds the first panel only after the room file
    // has been parsed, and Close empties the list.
    return !panels_.empty();
}

std::string Editor::XmlFolder() const {
    return gObjectManager ? gObjectManager->xmlFolder : std::string();
}

std::string Editor::NewBarName() {
    // Open sets the counter back to 0, so the first bar of a session is "b1" and no name repeats
    // within it.
    return "b" + std::to_string(++barCounter_);
}

XmlDocument* Editor::Document(size_t file) const {
    // File 0 is the room file and the higher ones are resource files in the order they were
    // opened. An index past the end gives null.
    return file < files_.size() ? &files_[file]->xml.document() : nullptr;
}

EditorPanel* Editor::FindPanel(const std::string& label) const {
    for (const auto& panel : panels_) {
        // If two panels share a name, the one made first is found.
        if (panel->name == label) return panel.get();
    }
    return nullptr;
}

void Editor::LoadCatalogues() {
    const std::string folder = XmlFolder();
    archetypes_.Load(ResolvePath(folder, "ARCHETYPES.xml"));
    assetArchetypes_.Load(ResolvePath(folder, "ARTASSETARCHETYPES.xml"));
    components_.Load(ResolvePath(folder, "COMPONENTS.xml"));
}

void Editor::Open() {
    if (IsOpen()) return;
    nameCounter = 0;
    int width = gEngine ? static_cast<int>(gEngine->width) : 0;
    int height = gEngine ? static_cast<int>(gEngine->height) : 0;
    if (gEngine && gEngine->fullscreen && SDL_WasInit(SDL_INIT_VIDEO)) {
        // In fullscreen the size is taken from the video mode SDL reports, which can differ from
        // the engine's own width and height.
        if (const SDL_VideoInfo* video = SDL_GetVideoInfo()) {
            width = video->current_w;
            height = video->current_h;
        }
    }
    ui_.Init(width, height);
    ui_.SetHelp(kHelp);
    barCounter_ = 0;
    LoadCatalogues();

    std::string room;
    if (gRoomManager && gRoomManager->currentRoom >= 0 &&
        gRoomManager->currentRoom < static_cast<int>(gRoomManager->rooms.size())) {
        // Forward slashes here as in ResourcePanel, so that the names in fileNames_ can be
        // compared as plain strings.
        room = ForwardSlashes(gRoomManager->rooms[gRoomManager->currentRoom].dataFile);
    }
    XmlDocument* document = room.empty() ? nullptr : OpenFile(room);
    if (!document) {
        std::fprintf(stderr, "editor: %s; the editor stays closed\n",
                     room.empty() ? "there is no current room" : "the room file cannot be edited");
        // The UI is already running at this point, so it has to be ended again. No panel exists
        // yet, and IsOpen stays false.
        ui_.Terminate();
        return;
    }
    SetCursorShown(true);
    // The room file was the first one opened, so it is files_[0]. Filling this panel may add
    // further panels and files behind it.
    NewPanel(*document, files_[0]->xml.FirstElement(), true)->Build(0, 0, 0, -1, -1);
    // After the panels: filling them opened every resource file the names come from.
    placed_.Read(files_[0]->xml.FirstElement(), [this](const std::string& file) -> const XmlNode* {
        const std::string name = ForwardSlashes(file);
        for (const auto& opened : files_)
            if (opened->name == name) return opened->xml.FirstElement();
        return nullptr;
    });
    if (gEngine) gEngine->editorOpen = true;
    // Requests left from before the opening are dropped. reselectRequest is not among them:
    // HandleRequests sets it just before a reload opens the editor, and it must survive until the
    // next Update.
    reloadRequest = secondPassRequest = nextRoomRequest = previousRoomRequest = false;
    rightHeld = leftHeld = false;
    ClearSelection();
}

// Reads, parses and backs up a file, and records it only when all three worked, so a failure
// leaves files_ and fileNames_ as they were. The name is relative to the XML folder; null means
// the file is not edited.
XmlDocument* Editor::OpenFile(const std::string& name) {
    const std::string path = ResolvePath(XmlFolder(), name);
    // What a save cut short by a kill left behind.
    RemoveStaleTemporaries(path);
    std::string text;
    if (ReadWholeFile(path, text) != FileRead::Ok) {
        std::fprintf(stderr, "editor: %s cannot be read; it is not edited\n", path.c_str());
        return nullptr;
    }
    auto file = std::make_unique<OpenedFile>();
    file->name = name;
    if (!file->xml.Parse(text, path)) {
        std::fprintf(stderr, "editor: %s; it is not edited\n", file->xml.error().c_str());
        return nullptr;
    }
    // Without the copy a save would leave no way back, so such a file is not edited.
    if (!WriteFileAtomically(path + ".orig", text)) {
        std::fprintf(stderr, "editor: no backup of %s could be written; it is not edited\n",
                     path.c_str());
        return nullptr;
    }
    // The two lists grow together, so one index means the same file in both. Each OpenedFile sits
    // behind a unique_ptr, so the returned document stays in place when files_ grows.
    files_.push_back(std::move(file));
    fileNames_.push_back(name);
    return &files_.back()->xml.document();
}

EditorPanel* Editor::NewPanel(XmlDocument& document, XmlNode* element, bool root) {
    panels_.push_back(std::make_unique<EditorPanel>(*this, document, element, root, NewBarName()));
    // Taken before Fill, since filling can add panels and move the pointers in panels_. The panel
    // itself does not move.
    EditorPanel* panel = panels_.back().get();
    panel->Fill();
    return panel;
}

EditorPanel* Editor::ResourcePanel(const std::string& file) {
    const std::string name = ForwardSlashes(file);
    // The room file is edited once, through its own panels.
    if (fileNames_.empty() || name == fileNames_[0]) return nullptr;
    // resourcePanels_ has no entry for the room file and so runs one behind fileNames_. With the
    // room, a.xml and b.xml open, b.xml is found at i = 2 and its panel is resourcePanels_[1].
    for (size_t i = 1; i < fileNames_.size(); ++i) {
        if (fileNames_[i] == name) return resourcePanels_[i - 1];
    }
    if (unreadable_.count(name)) return nullptr;  // reported once
    XmlDocument* document = OpenFile(name);
    if (!document) {
        unreadable_.insert(name);
        return nullptr;
    }
    // Listed before it is filled, so a file that names itself again finds this panel.
    panels_.push_back(std::make_unique<EditorPanel>(
        *this, *document, files_.back()->xml.FirstElement(), false, NewBarName()));
    EditorPanel* panel = panels_.back().get();
    // Has to happen before Fill: a further file opened while filling would otherwise take this
    // place in the list, and the index rule used in the search above would break.
    resourcePanels_.push_back(panel);
    panel->Fill();
    return panel;
}

// Drops every edit that has not been saved, so Save has to run first; it walks files_, which is
// empty after this.
void Editor::Close() {
    if (!IsOpen()) return;
    SetCursorShown(false);
    // The live object is looked up while the selection still names it; after ClearSelection its
    // mark could no longer be taken off.
    if (Spacial* selected = SelectedSpacial()) selected->editorSelected = false;
    ClearSelection();
    // The bars and their queued actions refer to the panels: they go first.
    ui_.Terminate();
    resourcePanels_.clear();
    placed_.Clear();
    panels_.clear();
    fileNames_.clear();
    // Last of the lists that matter to the tree: the panels and the selection, cleared above, hold
    // pointers into these documents.
    files_.clear();
    // A file that could not be opened in this session gets a new try in the next one.
    unreadable_.clear();
    if (gEngine) gEngine->editorOpen = false;
}

// Writes each opened file, the room and the resources, and goes on after a failure so that one bad
// file does not hold back the others. The result is false if any was left as it was, and true when
// the editor is closed.
bool Editor::Save() {
    if (!IsOpen()) return true;
    bool all = true;
    for (const auto& file : files_) {
        const std::string path = ResolvePath(XmlFolder(), file->name);
        const std::string text = XmlToString(&file->xml.document());
        // The text must read back whole before it may replace the file.
        EditableXml check;
        // Parsing alone would accept a text that had lost or gained elements, so the counts must
        // agree too: 12 elements in the tree and 11 read back leave the file untouched.
        if (!check.Parse(text, path) ||
            CountElements(&check.document()) != CountElements(&file->xml.document())) {
            std::fprintf(stderr, "editor: %s would not read back; it is left as it was\n",
                         path.c_str());
            all = false;
            continue;
        }
        std::string why;
        if (!WriteFileAtomically(path, text, &why)) {
            std::fprintf(stderr, "editor: %s was not saved; it is left as it was (%s)\n",
                         path.c_str(), why.c_str());
            all = false;
        }
    }
    return all;
}

void Editor::Update() {
    if (IsOpen()) ui_.ApplyActions();
    // Runs while the editor is closed too, because a reload passes through a closed state and the
    // flags have to be carried on from there. It comes after the actions, so a change they ask for
    // starts in the same frame.
    HandleRequests();
    if (IsOpen()) HandleMouse();
}

// Carries a reload over several frames, one step per call. After Changed, the first call asks for
// the editor key, which closes and saves. The second, with the editor closed, arms reloadRequest
// again and makes a pending room jump. The third asks for the key again, which opens the editor,
// and sets reselectRequest. The fourth selects the object called reselectName.
void Editor::HandleRequests() {
    if (reloadRequest) {
        // The main loop closes the editor (saving) or opens it (reloading) at the end of the
        // frame, as if the editor key had been pressed.
        if (gEngine) gEngine->editorKeyRequest = true;
        reloadRequest = false;
        // While the second pass is still due, this key press is the closing one, and there would
        // be nothing to select in.
        if (!secondPassRequest) reselectRequest = true;
    } else if (secondPassRequest) {
        reloadRequest = true;
        secondPassRequest = false;
        if (nextRoomRequest) {
            nextRoomRequest = false;
            // The jump falls between the closing and the opening, so the old room's files are
            // already written and the editor opens on the new room.
            RequestRoomJump(CurrentRoomIndex() + 1);
        } else if (previousRoomRequest) {
            previousRoomRequest = false;
            RequestRoomJump(CurrentRoomIndex() - 1);
        }
    } else if (reselectRequest) {
        SelectObject(reselectName, false);
        reselectRequest = false;
    }
}

void Editor::HandleMouse() {
    Object* cameraObject =
        gGraphics && gObjectManager ? gObjectManager->FindById(gGraphics->activeCamera) : nullptr;
    Spacial* camera = SpacialOf(cameraObject);
    // Looked up once for the whole batch of events; nothing in the loop below changes the
    // selection.
    Spacial* selected = SelectedSpacial();
    if (camera) cameraX = camera->committed.x, cameraY = camera->committed.y;
    if (!gInput) return;
    InputEvent event;
    while (gInput->NextEvent(event)) {
        // Keyboard events are taken from the queue and dropped. The S and R keys are asked for
        // through Held during a motion instead.
        if (event.keyboard) continue;
        if (event.key == kRightButton) {
            rightHeld = event.down != 0;
            // The point of the press is where the first motion is measured from, so a drag does
            // not start with a jump.
            rightLastX = event.x, rightLastY = event.y;
        } else if (event.key == kLeftButton) {
            leftHeld = event.down != 0;
            leftLastX = event.x, leftLastY = event.y;
            // The XML is written once per drag, at the release, and not for each motion. After a
            // plain click no change flag is set and WriteBack alters no value.
            if (!event.down && selected) WriteBack(*selected);
        } else if (event.key == -1) {
            HandleMotion(event, camera, selected);
        }
    }
    // Copied again, since a pan or zoom in the loop may have moved the camera.
    if (camera) cameraX = camera->committed.x, cameraY = camera->committed.y;
}

// Works with the step since the last event: from x 100 to x 130 the step is 30. The last point is
// moved on after each use, so the steps add up to the whole drag.
void Editor::HandleMotion(const InputEvent& event, Spacial* camera, Spacial* selected) {
    const bool s = gInput->Held(kKeyS), r = gInput->Held(kKeyR);
    if (rightHeld) {
        const float windowWidth = gEngine ? static_cast<float>(gEngine->width) : 0;
        if (camera) {
            PanOrZoomCamera(camera->committed, event.x - rightLastX, event.y - rightLastY, s,
                            windowWidth);
        }
        rightLastX = event.x, rightLastY = event.y;
    }
    if (leftHeld && selected) {
        // Without a camera a pixel is a world unit.
        const float scaleX = camera ? camera->committed.scaleX : 1;
        const float scaleY = camera ? camera->committed.scaleY : 1;
        const DragKind kind = DragObject(selected->committed, event.x - leftLastX,
                                         event.y - leftLastY, s, r, rightHeld, scaleX, scaleY);
        // The flags gather until the button is released, so a drag that first moves and then, with
        // R held, rotates writes both changes.
        if (kind == DragKind::Move) positionChanged = true;
        if (kind == DragKind::Scale) scaleChanged = true;
        if (kind == DragKind::Rotate) rotationChanged = true;
        leftLastX = event.x, leftLastY = event.y;
    }
}

// Gives the element that holds one Spacial value and makes the missing levels on the way. For
// group "scale" and axis "x" these are the Component, a Property "scale" and in it a Property "x".
// A null group puts the value straight under the Component, as for the rotation. The slot is a
// reference, so the caller's SpacialElements remembers the result.
XmlNode* Editor::EnsureSpacialValue(XmlNode*& slot, const char* group, const char* axis) {
    if (slot || !selectedObject_ || !selectedDocument_) return slot;
    XmlDocument& document = *selectedDocument_;
    XmlNode* spacial = ChildLabelled(selectedObject_, "Spacial");
    if (!spacial) {
        // First, so the object's other components find it.
        spacial = document.allocate_node(rapidxml::node_element, "Component");
        spacial->append_attribute(document.allocate_attribute("type", "Spacial"));
        selectedObject_->prepend_node(spacial);
    }
    XmlNode* parent = spacial;
    if (group) {
        parent = ChildLabelled(spacial, group);
        if (!parent) {
            parent = NewProperty(document, group);
            // The position first, as the shipped files spell a Spacial.
            if (std::strcmp(group, "position") == 0)
                spacial->prepend_node(parent);
            else
                spacial->append_node(parent);
        }
    }
    // Searched for before it is made, so an axis that is already in the file is not written twice.
    slot = ChildLabelled(parent, axis);
    if (!slot) {
        slot = NewProperty(document, axis);
        parent->append_node(slot);
    }
    return slot;
}

void Editor::WriteBack(Spacial& selected) {
    if (!selectedDocument_) return;
    XmlDocument& document = *selectedDocument_;
    const SpacialTransform& t = selected.committed;
    // Room files hold positions relative to the room's origin, except for a global Spacial,
    // whose position is where it stands.
    float originX = 0, originY = 0;
    if (gRoomManager && !selected.global) {
        // With the origin at 1000, an object dragged to x 1250 is stored as 250.
        originX = gRoomManager->CurrentRoomProperties().originX;
        originY = gRoomManager->CurrentRoomProperties().originY;
    }
    // Only what the drags changed: a click that selects leaves the element as it was.
    if (positionChanged) {
        SetText(document, EnsureSpacialValue(selectedXml_.positionX, "position", "x"),
                FormatNumber(t.x - originX));
        SetText(document, EnsureSpacialValue(selectedXml_.positionY, "position", "y"),
                FormatNumber(t.y - originY));
        positionChanged = false;
    }
    if (scaleChanged) {
        SetText(document, EnsureSpacialValue(selectedXml_.scaleX, "scale", "x"),
                FormatNumber(t.scaleX));
        SetText(document, EnsureSpacialValue(selectedXml_.scaleY, "scale", "y"),
                FormatNumber(t.scaleY));
        scaleChanged = false;
    }
    if (rotationChanged) {
        SetText(document, EnsureSpacialValue(selectedXml_.rotation, nullptr, "rotation"),
                FormatNumber(t.rotation));
        rotationChanged = false;
    }
    // Elements made above are passed on to the panel, so that it knows them too.
    if (selectedPanel_) selectedPanel_->spacial = selectedXml_;
}

// The selection keeps an id and no pointer, because the object may be gone by the next frame. The
// name and the room generation must match as well, so an id that now belongs to another object
// gives null.
Spacial* Editor::SelectedSpacial() const {
    if (selectedId_ == 0 || !gObjectManager) return nullptr;
    Object* object = gObjectManager->FindById(selectedId_);
    if (!object || object->name != selectedName_ || object->roomGeneration != selectedGeneration_)
        return nullptr;
    return SpacialOf(object);
}

// Does not touch the live object's editorSelected mark; Close and SelectLive take that off
// beforehand. Drag changes not yet written back are forgotten.
void Editor::ClearSelection() {
    selectedId_ = 0;
    selectedName_.clear();
    selectedGeneration_ = 0;
    selectedXml_ = SpacialElements{};
    selectedObject_ = nullptr;
    selectedDocument_ = nullptr;
    selectedPanel_ = nullptr;
    positionChanged = scaleChanged = rotationChanged = false;
}

void Editor::SelectObject(const std::string& name, bool force) {
    // The camera can be selected by name only with force, and the reselection after a reload does
    // not use it.
    if ((name == "camera" && !force) || name.empty() || !gObjectManager) return;
    Offer(gObjectManager->FindByName(name));
}

void Editor::PickObject(int id) {
    Object* object = gObjectManager ? gObjectManager->FindById(id) : nullptr;
    if (object && object->name != "camera") Offer(object);
}

void Editor::Offer(Object* object) {
    Spacial* spacial = SpacialOf(object);
    if (!spacial) return;
    // An object behind the selected one does not take the selection.
    const Spacial* current = SelectedSpacial();
    // With the selection at z 5, an object at z 7 is refused and one at z 3 is taken. Equal z
    // passes, which lets a second pick of the same object reach SelectLive and deselect it. With
    // no selection the limit is 1e11.
    if (spacial->committed.z > (current ? current->committed.z : 1e11f)) return;
    SelectLive(*object);
}

void Editor::SelectThroughPanel(EditorPanel& panel) {
    // Goes past the depth test in Offer: a panel names its object exactly, whatever lies in front.
    if (Object* object = LiveObjectOf(panel)) SelectLive(*object);
}

// The reverse of the count in SelectLive: placed_ gives the name and how many elements of that
// name come earlier. An element it does not know is looked up by the panel's name.
Object* Editor::LiveObjectOf(const EditorPanel& panel) const {
    if (!gObjectManager) return nullptr;
    std::string name;
    int n = 0;
    if (!placed_.Find(panel.element, name, n)) return gObjectManager->FindByName(panel.name);
    int id = 0;
    {
        std::lock_guard<std::mutex> lock(gObjectManager->ListMutex());
        for (const auto& live : gObjectManager->live) {
            // n goes down only on a matching name. For n = 2 and live objects of that name with
            // ids 4, 9 and 12, the first two are passed over and 12 is taken. With too few matches
            // id stays 0.
            if (live->name == name && n-- == 0) {
                id = live->id;
                break;
            }
        }
    }
    return gObjectManager->FindById(id);
}

EditorPanel* Editor::PanelOf(const XmlNode* element) const {
    for (const auto& panel : panels_)
        if (panel->element == element) return panel.get();
    return nullptr;
}

void Editor::SelectLive(Object& object) {
    Spacial* spacial = SpacialOf(&object);
    Spacial* previous = SelectedSpacial();
    if (previous) previous->editorSelected = false;
    // Compared before ClearSelection, after which the previous selection can no longer be told.
    const bool again = spacial == previous;
    ClearSelection();
    // Selecting the selected object again drops the selection.
    if (!spacial || again) return;
    // The objects of one name before it, in id order: they were loaded from the elements of
    // that name before its own.
    int before = 0;
    {
        std::lock_guard<std::mutex> lock(gObjectManager->ListMutex());
        for (const auto& live : gObjectManager->live) {
            // Relies on the list being in id order. For objects of one name with ids 4, 9 and 12,
            // selecting 12 counts two before it, so its element is the third of that name.
            if (live->id >= object.id) break;
            if (live->name == object.name) ++before;
        }
    }
    XmlNode* element = placed_.Element(object.name, before);
    // An object without an element has nowhere to store a drag, so it is not selected. The old
    // selection is already gone by then.
    if (!element) {
        std::fprintf(stderr, "editor: %s is not placed by %s; it cannot be moved here\n",
                     object.name.empty() ? "an object without a name" : object.name.c_str(),
                     fileNames_.empty() ? "the room file" : fileNames_[0].c_str());
        return;
    }
    selectedId_ = object.id;
    selectedName_ = object.name;
    selectedGeneration_ = object.roomGeneration;
    selectedXml_ = FindSpacialElements(element);
    selectedObject_ = element;
    // New nodes for the element are allocated from the document it belongs to, the room file.
    selectedDocument_ = Document(0);
    selectedPanel_ = PanelOf(element);
    spacial->editorSelected = true;
    spacial->highlightPhase = 1;
}

// Asks for the full cycle of closing, saving and opening again, which HandleRequests steps
// through.
void Editor::Changed() {
    reloadRequest = true;
    secondPassRequest = true;
}

void Editor::NextRoom() {
    nextRoomRequest = true;
    // The step is taken by the reload a change starts (save, next room, open again).
    Changed();
}

void Editor::PreviousRoom() {
    if (CurrentRoomIndex() <= 0) return;  // the first room has none before it
    previousRoomRequest = true;
    Changed();
}

// Counts up until the name is free both among the live objects and in the XML. Both are checked
// because an object just added is in the file but not yet live. With the counter at 3 and "Crate3"
// taken, "Crate4" is returned and the counter stands at 5.
std::string Editor::UniqueName(const std::string& base, const XmlNode* objects) {
    auto listed = [objects](const std::string& name) {
        for (XmlNode* child = FirstElement(objects); child; child = NextElement(child)) {
            if (ValueText(FindAttribute(child, "name")) == name) return true;
        }
        return false;
    };
    for (;;) {
        std::string name = base + std::to_string(nameCounter++);
        const bool live = gObjectManager && gObjectManager->FindIdByName(name) != 0;
        if (!live && !listed(name)) return name;
    }
}

void Editor::AddFromCatalogue(EditorPanel& objects, const Catalogue& catalogue, int choice) {
    const XmlNode* source = catalogue.Entry(choice);
    // Choice 0, the "NULL" line, has no entry, so nothing is added.
    if (!source || !objects.element) return;
    XmlDocument& document = *objects.document;
    // The copy is made in the target document, so the catalogue's own element stays as it is and
    // can be added again.
    XmlNode* clone = DeepClone(document, source);
    if (auto* name = FindAttribute(clone, "name"))
        SetAttributeText(document, name, UniqueName(ValueText(name), objects.element));
    objects.element->append_node(clone);
    // Filling counts the objects met at opening; the added one has had its number.
    const int counter = nameCounter;
    EditorPanel* panel = NewPanel(document, clone, false);
    nameCounter = counter;
    EditorPanelEntry* button =
        objects.AddEntry(EditorPanelEntry::PanelButton, DisplayName(clone), nullptr);
    button->childPanel = panel;
    objects.Rebuild(objects.name);
    Changed();
    // Once the reload is through, the new object is selected by this name.
    reselectName = button->label;
}

void Editor::AddGameObject(EditorPanel& objects) {
    AddFromCatalogue(objects, archetypes_, objects.chosenEntry);
}

void Editor::AddArtAsset(EditorPanel& objects) {
    AddFromCatalogue(objects, assetArchetypes_, objects.chosenArtAsset);
}

void Editor::AddComponent(EditorPanel& object) {
    const XmlNode* source = components_.Entry(object.chosenEntry);
    if (!source || !object.element) return;
    // Only the tree changes here: no panel is built and no reload is asked for.
    object.element->append_node(DeepClone(*object.document, source));
}

void Editor::DeleteObject(EditorPanel& object) {
    Changed();
    reselectName = object.entries.empty() ? std::string() : object.entries.back()->label;
    const XmlNode* objects =
        files_.empty() ? nullptr : ChildElementNamed(files_[0]->xml.FirstElement(), "Objects");
    // Only a direct child of the room file's Objects element may be removed. An object already
    // deleted has a null element and stops here.
    if (!object.deleteAllowed || !object.element || !objects || object.element->parent() != objects)
        return;
    // This only unlinks the node; rapidxml keeps its memory in the document's pool. The panel
    // likewise stays in panels_ until Close, with its element set to null.
    object.element->parent()->remove_node(object.element);
    object.deleteAllowed = false;
    object.hasSpacial = false;
    object.element = nullptr;
    object.CloseBar();
}

void Editor::SetFieldText(EditorPanel& panel, EditorPanelEntry& field, const std::string& text) {
    // A field stands for an attribute or for an element's text, and the attribute goes first. A
    // field with neither changes nothing.
    if (field.attribute) {
        SetAttributeText(*panel.document, field.attribute, text);
    } else if (field.element) {
        SetText(*panel.document, field.element, text);
    }
}

bool Editor::OfferEvent(const SDL_Event& event) {
    // While the editor is closed the event is not offered to the UI, and the result is false.
    return IsOpen() && ui_.OfferEvent(event);
}

void Editor::Draw() {
    // Without a frame clock the UI is given the step of a 60 Hz frame.
    if (IsOpen()) ui_.Draw(gFrameClock ? gFrameClock->dt : 1.0f / 60.0f);
}

}  // namespace Orvane
