#pragma once
// What the areas below the editor ask of it: its panels take events and draw while it is open,
// and objects picked on the screen become its selection. The editor installs itself.

#include <string>

#include "core/Provided.h"

union SDL_Event;

namespace Orvane {

class EditorLink {
public:
    virtual ~EditorLink() = default;
    // True when the panels took the event.
    virtual bool OfferEvent(const SDL_Event& event) = 0;
    virtual void Draw() = 0;
    // A q-click on the live object of that id.
    virtual void PickObject(int id) = 0;
    // The active camera's position, kept while open.
    virtual float CameraX() const = 0;
    virtual float CameraY() const = 0;
};

using EditorHook = Provided<EditorLink>;

}  // namespace Orvane
