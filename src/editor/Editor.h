#pragma once
// The in-game level editor as the rest of the engine sees it. Until the editor's panels are
// built it never opens: every call is a no-op and no event is consumed.

#include <string>

union SDL_Event;

namespace Orvane {

class Editor {
public:
    float cameraX = 0, cameraY = 0;  // camera position last stored by the editor

    void Open();
    void Close();
    void Save();
    // Every frame: carries out requests raised by the panels; mouse editing while open.
    void Update();
    // Offers an input event to the panels; true when they consumed it.
    bool OfferEvent(const SDL_Event& event);
    void Draw();
    void SelectObject(const std::string& name);
};

extern Editor* gEditor;

}  // namespace Orvane
