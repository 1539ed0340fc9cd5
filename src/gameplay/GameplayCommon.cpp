/*
 * Wraps the engine's global services so that gameplay components need not test for them. The
 * wrappers over the message manager, the sequencer and the input do nothing, or return 0 or false,
 * when that global is null. RegisterSequence hands out an id and RemoveSequence clears it, with 0
 * standing for no sequence. ResolveFlyingBody and the report functions say on stderr what is wrong
 * with an object.
 */
#include "gameplay/GameplayCommon.h"

#include <SDL/SDL_keysym.h>

#include <cstdio>

#include "core/Dostep.h"
#include "core/Input.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "core/VectorMath.h"
#include "physics/GravityForce.h"
#include "physics/Physical.h"

namespace Orvane {

namespace {

constexpr uint16_t kPadButtonA = 0x1000;

}  // namespace

void ReportMissingSibling(const Component& component, const std::string& sibling) {
    ReportMissing(component.Name(), component.owner, sibling,
                  "its " + component.Name() + " does nothing");
}

// The three outputs are written even on failure, so some of them may be null when this returns
// false. A GravityForce whose force is null counts as missing too.
bool ResolveFlyingBody(const Component& component, Spacial*& spacial, Physical*& physical,
                       Force*& gravity) {
    spacial = SiblingOf<Spacial>(component, "Spacial");
    physical = SiblingOf<Physical>(component, "Physical");
    auto* gravityForce = SiblingOf<GravityForce>(component, "GravityForce");
    gravity = gravityForce ? gravityForce->force : nullptr;
    const char* missing = !spacial    ? "Spacial"
                          : !physical ? "Physical"
                          : !gravity  ? "GravityForce on its Physical"
                                      : nullptr;
    if (missing) ReportMissingSibling(component, missing);
    return !missing;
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
    // The null target is what makes this post a broadcast, which is why the targeted posts above
    // drop a null one.
    if (gMessageManager) gMessageManager->Post(from, type, text, nullptr);
}

// Takes ownership: without a sequencer the sequence is deleted here, so the caller must not touch
// the pointer afterwards.
int RegisterSequence(Sequence* sequence) {
    if (!gSequencer) {
        delete sequence;
        return 0;
    }
    return gSequencer->Add(sequence);
}

void RemoveSequence(int& id) {
    if (id != 0 && gSequencer) gSequencer->Remove(id);
    // With the id zeroed, a second call does nothing.
    id = 0;
}

bool FirePressed() {
    if (!gInput) return false;
    if (gInput->KeyPressed(SDLK_RETURN)) return true;
    // The focus test covers the pad only; Return has already been answered above.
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
