/*
 * Holds an object's transform in two copies: other code writes the working one, and Update commits
 * it, then reports crossings of the room's bounds from the committed one. Read fills both from
 * XML, and Start has to follow it to settle absolute positions and the first inside or outside
 * state. Draw also serves the editor: it takes picks while the editor is open and draws a line to
 * a selected object while the engine is paused.
 */
#include "core/Spacial.h"

#include <SDL_keysym.h>

#include <algorithm>
#include <cmath>

#include "core/ComponentFactory.h"
#include "core/EditorLink.h"
#include "core/EngineState.h"
#include "core/FiniteProperty.h"
#include "core/FrameClock.h"
#include "core/Input.h"
#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/ObjectLookup.h"
#include "core/RenderView.h"
#include "core/RoomView.h"
#include "core/VectorMath.h"
#include "core/XmlProperties.h"

using Orvane::FirstElement;
using Orvane::NextElement;

namespace Orvane {
Component* MakeSpacial() {
    return new Spacial;
}
}  // namespace Orvane

namespace {

void Post(Spacial* spacial, Orvane::MessageType type, Orvane::Object* target) {
    if (Orvane::gMessageManager) Orvane::gMessageManager->Post(spacial, type, "", target);
}

}  // namespace

void Spacial::Reset() {
    const Orvane::RoomProperties& room = Orvane::LoadingRoom();
    committed = SpacialTransform{};
    committed.x = room.originX;
    committed.y = room.originY;
    committed.scaleX = committed.scaleY = 1;
    // The working position stays as constructed (0, 0, 0).
    working.w = working.h = working.rotation = 0;
    working.offsetX = working.offsetY = 0;
    working.scaleX = working.scaleY = 1;
    highlightPhase = 0;
    outsideRoom = hasAudience = editorSelected = global = false;
}

void Spacial::Read(rapidxml::xml_node<>* element) {
    const Orvane::RoomProperties& room = Orvane::LoadingRoom();
    // Writes both copies, because Start tests the bounds on the committed one before any Update
    // has run, and the first Update would overwrite it with the working one.
    auto both = [this](float SpacialTransform::*field, float value) {
        committed.*field = value;
        working.*field = value;
    };
    for (auto* property = FirstElement(element); property; property = NextElement(property)) {
        if (Orvane::IsSkippable(property)) continue;
        std::string key = Orvane::PropertyKey(property);
        if (key == "position") {
            for (auto* c = FirstElement(property); c; c = NextElement(c)) {
                if (Orvane::IsSkippable(c)) continue;
                std::string axis = Orvane::PropertyKey(c);
                // Positions in the file are relative to the room: with an origin of 100, an x of
                // 20 is stored as 120. Depth has no origin and is taken as it is.
                if (axis == "x") both(&SpacialTransform::x, Orvane::ReadFloat(c) + room.originX);
                if (axis == "y") both(&SpacialTransform::y, Orvane::ReadFloat(c) + room.originY);
                if (axis == "z") both(&SpacialTransform::z, Orvane::ReadFloat(c));
                // Only noted here, since it may come before or after the coordinates; Start takes
                // the origin off again.
                if (axis == "global") global = Orvane::ReadBool(c);
            }
        } else if (key == "size" || key == "scale" || key == "offset") {
            float SpacialTransform::*fx = &SpacialTransform::w;
            float SpacialTransform::*fy = &SpacialTransform::h;
            if (key == "scale") fx = &SpacialTransform::scaleX, fy = &SpacialTransform::scaleY;
            if (key == "offset") fx = &SpacialTransform::offsetX, fy = &SpacialTransform::offsetY;
            // Seeded with the present values, so a coordinate that ReadPoint leaves untouched
            // keeps what an archetype or Reset gave it.
            float x = working.*fx, y = working.*fy;
            Orvane::ReadPoint(property, x, y);
            both(fx, x);
            both(fy, y);
        } else if (key == "rotation") {
            float rotation = working.rotation;
            const std::string who =
                "Spacial on object \"" + std::string(Orvane::NameOf(owner)) + "\"";
            if (Orvane::ReadFiniteFloat(property, who, rotation))
                both(&SpacialTransform::rotation, rotation);
        } else if (key == "hasAudience") {
            hasAudience = Orvane::ReadBool(property);
        }
    }
}

void Spacial::Start() {
    // With an origin of 100, a stored 120 goes back to the 20 in the file. This relies on the
    // current room having the origin Read used, and on Start running once, as a second call would
    // subtract it again.
    if (global) {
        // Undo the room origin Read added. The committed copy follows, so the first bounds
        // test sees where the object really is.
        const Orvane::RoomProperties& room = Orvane::CurrentRoom();
        working.x -= room.originX;
        working.y -= room.originY;
        committed.x -= room.originX;
        committed.y -= room.originY;
    }
    // Records the starting side without posting, so the first Update reports only a change from
    // it.
    outsideRoom = IsOutsideRoom();
}

void Spacial::Update() {
    // Comes first because the bounds test reads the committed copy.
    committed = working;
    if (IsOutsideRoom()) {
        // The stored flag limits the messages to the step in which the side changes; an object
        // that stays outside posts LeftRoomBounds once.
        if (!outsideRoom) {
            outsideRoom = true;
            Post(this, Orvane::MessageType::LeftRoomBounds, owner);
        }
    } else if (outsideRoom) {
        outsideRoom = false;
        Post(this, Orvane::MessageType::EnteredRoomBounds, owner);
    }
    if (hasAudience) Post(this, Orvane::MessageType::TransformChanged, nullptr);
}

bool Spacial::IsOutsideRoom() const {
    const Orvane::RoomProperties& room = Orvane::CurrentRoom();
    const SpacialTransform& t = committed;
    // One edge past the room is enough, and touching it still counts as inside. In a room from 0
    // to 640, with width 32 and no offset, x = 20 is outside because 20 - 32 is below 0, while x =
    // 640 is inside. Scale plays no part.
    return t.x - t.w + t.offsetX < room.originX ||
           room.originX + room.boundRight < t.x + t.offsetX ||
           t.y - t.h + t.offsetY < room.originY ||
           room.originY + room.boundBottom < t.y + t.offsetY;
}

bool Spacial::PickBoxContains(float worldX, float worldY) const {
    const SpacialTransform& t = committed;
    float left = t.x - t.offsetX * t.scaleX;
    float top = t.y - t.offsetY * t.scaleY;
    float right = left + t.w * t.scaleX;
    float bottom = top + t.h * t.scaleY;
    // A negative scale swaps the edges, hence min and max. With x 100, offset 16, width 32 and
    // scale 2 the box runs from 68 to 132; with scale -2 left is 132 and right is 68, the same
    // span.
    return std::min(left, right) <= worldX && worldX <= std::max(left, right) &&
           std::min(top, bottom) <= worldY && worldY <= std::max(top, bottom);
}

void Spacial::Draw() {
    if (!Orvane::gEngine) return;
    if (Orvane::gEngine->editorOpen) HandleEditorPicks();
    if (Orvane::gEngine->paused && editorSelected) DrawHighlight();
}

bool Spacial::PickedBy(const Orvane::InputEvent& event) const {
    // The press only: a release picking the same object again would drop the selection.
    if (event.keyboard || event.key != 1 || !event.down) return false;
    if (!Orvane::gInput || !Orvane::gInput->held[SDLK_q]) return false;
    // The event carries screen coordinates, while the pick box is in world units.
    Orvane::Point world =
        Orvane::ScreenToWorld(static_cast<float>(event.x), static_cast<float>(event.y));
    return PickBoxContains(world.x, world.y);
}

void Spacial::HandleEditorPicks() {
    if (!Orvane::gInput) return;
    Orvane::InputEvent event;
    while (Orvane::gInput->NextEvent(event)) {
        if (!PickedBy(event) || !owner) continue;
        if (Orvane::EditorLink* editor = Orvane::EditorHook::Get()) editor->PickObject(owner->id);
    }
}

void Spacial::DrawHighlight() {
    float dt = Orvane::gFrameClock ? Orvane::gFrameClock->dt : 1.0f / 60.0f;
    highlightPhase -= dt;
    // Subtracting the floor of an infinite phase would give NaN, which would then stay in the
    // field for good.
    if (!std::isfinite(highlightPhase)) highlightPhase = 0;
    // A phase of 0.01 less a step of 0.03 is -0.02, whose floor is -1, so it wraps to 0.98. Used
    // for all three colours, it fades the line from white to black and starts again.
    highlightPhase -= std::floor(highlightPhase);  // into [0, 1)
    Orvane::RenderView* renderer = Orvane::Renderer::Get();
    const Orvane::EditorLink* editor = Orvane::EditorHook::Get();
    if (!renderer || !editor) return;
    float phase = highlightPhase;
    renderer->DrawLine(committed.x, committed.y, editor->CameraX(), editor->CameraY(), phase, phase,
                       phase);
}
