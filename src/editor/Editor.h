#pragma once
// The in-game level editor. In debug mode the editor key opens it over the current room: the
// room file (and every resource file its objects name) is read into XML documents and shown
// as floating panels; the user edits field texts, adds objects, art assets and components
// from the catalogue files, deletes objects, and selects, moves, scales and rotates objects
// with the mouse. Closing it writes every opened file back (a copy of each as it was when
// opened lies beside it, ".orig" appended); the main loop then reloads the room from the
// saved file. The editor changes XML only, never the live objects' components; the objects'
// committed transforms follow the mouse so the paused room shows the drag.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/EditorLink.h"
#include "editor/Catalogue.h"
#include "editor/EditorPanel.h"
#include "editor/EditorXml.h"
#include "editor/RoomObjects.h"
#include "platform/ui/PanelLayer.h"

union SDL_Event;
class Spacial;

namespace Orvane {

struct InputEvent;
class Object;

class Editor : public EditorLink {
public:
    Editor();
    ~Editor() override;
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    std::string reselectName;        // the object to select after a reload
    float cameraX = 0, cameraY = 0;  // the active camera's position, kept while open

    // Requests carried out over the next frames, also after the editor has closed.
    bool reloadRequest = false;
    bool secondPassRequest = false;
    bool nextRoomRequest = false;
    bool previousRoomRequest = false;
    bool reselectRequest = false;

    bool rightHeld = false, leftHeld = false;
    int rightLastX = 0, rightLastY = 0;
    int leftLastX = 0, leftLastY = 0;
    bool positionChanged = false, scaleChanged = false, rotationChanged = false;
    int nameCounter = 0;  // numbers appended to the names of added objects

    // Opens the editor over the current room (nothing when open, or when the room file
    // cannot be read: that is a line on stderr and the editor stays closed).
    void Open();
    // Drops every panel and document (nothing when closed).
    void Close();
    // Writes every opened file back, each through a temporary file that is checked and then
    // renamed over it; a file that cannot be written is reported and left as it was.
    // False when any file was not written.
    bool Save();
    // Every frame, open or closed: requests raised by the panels, then (while open) the
    // panels' queued actions and the mouse.
    void Update();
    // Offers an input event to the panels; true when they take it.
    bool OfferEvent(const SDL_Event& event) override;
    // The panels, drawn over the frame.
    void Draw() override;
    // Selects the object of that name (a reselect after a reload), the first of several. The
    // camera is selected only when forced; an object behind the selected one is not taken.
    // Only an object the room file places can be selected: its element there takes the
    // moves, so an archetype file other rooms use never does.
    void SelectObject(const std::string& name, bool force = false);
    // A q-click on that object: selects it as SelectObject does, the camera never.
    void PickObject(int id) override;
    float CameraX() const override { return cameraX; }
    float CameraY() const override { return cameraY; }

    bool IsOpen() const;

    // The selected object's id (0 = none) and Spacial (null when none or gone).
    int SelectedId() const { return selectedId_; }
    Spacial* SelectedSpacial() const;
    const SpacialElements& SelectedXml() const { return selectedXml_; }

    // Files and panels while open. File 0 is the room file.
    const std::vector<std::string>& OpenedFiles() const { return fileNames_; }
    XmlDocument* Document(size_t file) const;
    const std::vector<std::unique_ptr<EditorPanel>>& Panels() const { return panels_; }
    EditorPanel* RootPanel() const { return panels_.empty() ? nullptr : panels_[0].get(); }
    // The first panel with that label, or null.
    EditorPanel* FindPanel(const std::string& label) const;
    const Catalogue& Archetypes() const { return archetypes_; }
    const Catalogue& AssetArchetypes() const { return assetArchetypes_; }
    const Catalogue& Components() const { return components_; }
    ui::PanelLayer& Ui() { return ui_; }
    // The window size the panels are laid out for.
    int WindowWidth() const { return ui_.WindowWidth(); }
    int WindowHeight() const { return ui_.WindowHeight(); }

    // Used while panels are filled and built.
    EditorPanel* NewPanel(XmlDocument& document, XmlNode* element, bool root);
    EditorPanel* ResourcePanel(const std::string& file);
    std::string NewBarName();

    // Panel handlers and commands, run when the panels' queued actions are applied.
    void Changed();
    void NextRoom();
    void PreviousRoom();
    void SelectThroughPanel(EditorPanel& panel);
    void AddGameObject(EditorPanel& objects);
    void AddArtAsset(EditorPanel& objects);
    void AddComponent(EditorPanel& object);
    void DeleteObject(EditorPanel& object);
    void SetFieldText(EditorPanel& panel, EditorPanelEntry& field, const std::string& text);

private:
    struct OpenedFile {
        std::string name;
        EditableXml xml;
    };

    XmlDocument* OpenFile(const std::string& name);
    std::string XmlFolder() const;
    void LoadCatalogues();
    void HandleRequests();
    void HandleMouse();
    void HandleMotion(const InputEvent& event, Spacial* camera, Spacial* selected);
    void WriteBack(Spacial& selected);
    void ClearSelection();
    void Offer(Object* object);
    void SelectLive(Object& object);
    // The live object a panel shows: the one its room element places, else the first of the
    // panel's name (an archetype's panel).
    Object* LiveObjectOf(const EditorPanel& panel) const;
    EditorPanel* PanelOf(const XmlNode* element) const;
    void AddFromCatalogue(EditorPanel& objects, const Catalogue& catalogue, int choice);
    std::string UniqueName(const std::string& base, const XmlNode* objects);
    XmlNode* EnsureSpacialValue(XmlNode*& slot, const char* group, const char* axis);

    ui::PanelLayer ui_;
    Catalogue archetypes_, assetArchetypes_, components_;
    std::vector<std::unique_ptr<OpenedFile>> files_;
    std::vector<std::string> fileNames_;
    std::set<std::string> unreadable_;  // resource files reported this opening
    RoomObjects placed_;                // the room file's object elements
    std::vector<std::unique_ptr<EditorPanel>> panels_;
    std::vector<EditorPanel*> resourcePanels_;  // resource panel of file i is entry i - 1
    int barCounter_ = 0;

    // The selection, kept by id and checked by name and room generation when looked up, so
    // a new object that took over the id after a room change is never taken for it.
    int selectedId_ = 0;
    std::string selectedName_;
    int selectedGeneration_ = 0;
    SpacialElements selectedXml_;
    XmlNode* selectedObject_ = nullptr;  // the object element the values belong to
    XmlDocument* selectedDocument_ = nullptr;
    EditorPanel* selectedPanel_ = nullptr;
};

extern Editor* gEditor;

}  // namespace Orvane
