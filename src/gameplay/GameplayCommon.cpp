#include "gameplay/GameplayCommon.h"

#include <SDL/SDL_keysym.h>

#include <cstdio>

#include "core/Dostep.h"
#include "core/Input.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "core/VectorMath.h"

namespace Orvane {

namespace {

constexpr uint16_t kPadButtonA = 0x1000;

}  // namespace

void ReportMissingSibling(const Component& component, const std::string& sibling) {
    ReportMissing(component.Name(), component.owner, sibling,
                  "its " + component.Name() + " does nothing");
}

void ReportProblem(const Component& component, const std::string& what) {
    std::fprintf(stderr, "%s: object \"%s\": %s\n", component.Name().c_str(),
                 NameOf(component.owner), what.c_str());
}

void PostTo(Component* from, MessageType type, Object* target, const std::string& text) {
    if (target && gMessageManager) gMessageManager->Post(from, type, text, target);
}

void PostFromObjectTo(Object* from, MessageType type, Object* target, const std::string& text) {
    if (target && gMessageManager) gMessageManager->PostFromObject(from, type, text, target);
}

void Broadcast(Component* from, MessageType type, const std::string& text) {
    if (gMessageManager) gMessageManager->Post(from, type, text, nullptr);
}

int RegisterSequence(Sequence* sequence) {
    if (!gSequencer) {
        delete sequence;
        return 0;
    }
    return gSequencer->Add(sequence);
}

void RemoveSequence(int& id) {
    if (id != 0 && gSequencer) gSequencer->Remove(id);
    id = 0;
}

bool FirePressed() {
    if (!gInput) return false;
    if (gInput->KeyPressed(SDLK_RETURN)) return true;
    return gInput->gamepad.connected && gInput->HasFocus() &&
           gInput->gamepad.ButtonPressed(kPadButtonA);
}

void RotationDirection(const Object& object, float& x, float& y) {
    const Spacial* spacial = object.GetComponentAs<Spacial>("Spacial");
    const Point d = DirectionFromDegrees(spacial ? spacial->working.rotation : 0.0f);
    x = d.x;
    y = d.y;
}

}  // namespace Orvane
