/*
 * Moves, turns and scales objects by writing the working transform of their Spacial. Rotate and
 * Scale keep their own clock and blend between two values, while Tween and TugPlayer hand a
 * position to a sequence and copy it to the object each step. Those two first look up their
 * objects by name, trying again every step while blocking, and afterwards use ids. Room origins
 * are added while the file is read, so later steps work in world coordinates.
 */
#include "actions/MotionActions.h"

#include "core/Dostep.h"
#include "core/Spacial.h"
#include "core/XmlProperties.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/Player.h"
#include "physics/Physical.h"
#include "world/RoomManager.h"

namespace {

// The origin of the room whose file is being read.
void LoadingRoomOrigin(float& x, float& y) {
    // Without a room manager the origin is (0, 0), so room and world coordinates coincide.
    x = y = 0;
    if (!Orvane::gRoomManager) return;
    x = Orvane::gRoomManager->loadingRoomProperties.originX;
    y = Orvane::gRoomManager->loadingRoomProperties.originY;
}

// A point in room coordinates: every coordinate given gets the room origin added; one not given
// keeps its value.
void ReadRoomPoint(const rapidxml::xml_node<>* property, float& x, float& y) {
    float originX, originY;
    LoadingRoomOrigin(originX, originY);
    for (auto* c = Orvane::FirstElement(property); c; c = Orvane::NextElement(c)) {
        if (Orvane::IsSkippable(c)) continue;
        const std::string key = Orvane::PropertyKey(c);
        // In a room with its origin at (1000, 200), an x of 50 becomes 1050, and a missing y is
        // left untouched.
        if (key == "x") x = Orvane::ReadFloat(c) + originX;
        if (key == "y") y = Orvane::ReadFloat(c) + originY;
    }
}

// Moves the clock on by one step; true once it has passed the duration (then held at it).
bool RunOut(float& elapsed, float duration) {
    // Reaching the duration exactly is not yet the end. With a duration of 1 and steps of 0.25 the
    // fourth step gives 1 and returns false; the fifth gives 1.25, is held at 1 and returns true.
    elapsed += Orvane::StepTime();
    if (elapsed <= duration) return false;
    elapsed = duration;
    return true;
}

// Linear from a to b; t is 1 for a duration of 0 (or less).
float Blend(float a, float b, float elapsed, float duration) {
    // The test avoids dividing by zero. From 10 to 20, with 1 of 4 seconds gone, t is 0.25 and the
    // result 12.5.
    const float t = duration > 0 ? elapsed / duration : 1;
    return (1 - t) * a + t * b;
}

}  // namespace

// Tween

void Tween::Reset() {
    // Has to run while the room is loading, as the origin is taken from the loading room. An "end"
    // that gives only x therefore keeps the room's origin as its y, whereas a coordinate missing
    // from "start" stays 0.
    LoadingRoomOrigin(endX, endY);
}

void Tween::ReadProperty(const std::string& key, rapidxml::xml_node<>* property) {
    if (key == "start") ReadRoomPoint(property, startX, startY);
    if (key == "end") ReadRoomPoint(property, endX, endY);
    if (key == "target") target = Orvane::ReadText(property);
    if (key == "tweenToTarget") tweenToTarget = Orvane::ReadText(property);
    if (key == "tweenType") tweenType = Orvane::ReadText(property);
    if (key == "duration") duration = Orvane::ReadFloat(property);
}

// The position in the table is the easing number, so "quadinout" gives 3. The order must not
// change, and the loop bound has to match the table's length.
int Tween::EasingFromType(const std::string& type) {
    static const char* const kTypes[] = {"linear",  "quadin",   "quadout",   "quadinout",
                                         "cubicin", "cubicout", "cubicinout"};
    for (int i = 0; i < 7; ++i)
        if (type == kTypes[i]) return i;
    return Orvane::kLinear;
}

// Finds both objects before it changes any state, so a failed attempt leaves nothing behind and
// can be repeated in the next step.
bool Tween::Begin() {
    Orvane::Object* moved = target.empty() ? ListObject() : Orvane::FindLiveNamed(target);
    const Spacial* movedSpacial = Orvane::SpacialOf(moved);
    if (!movedSpacial) return false;  // not there (yet): looked for again next step
    if (!tweenToTarget.empty()) {
        Orvane::Object* followed = Orvane::FindLiveNamed(tweenToTarget);
        const Spacial* followedSpacial = Orvane::SpacialOf(followed);
        if (!followedSpacial) return false;
        followedId = followed->id;
        endX = followedSpacial->working.x;
        endY = followedSpacial->working.y;
        endZ = followedSpacial->working.z;
    }
    movedId = moved->id;
    easing = EasingFromType(tweenType);
    started = true;
    // A start of (0, 0) counts as not given, and the glide begins where the object is now. The
    // test sees world coordinates: an explicit (0, 0) in a room at (1000, 200) has become (1000,
    // 200) and is used.
    if (startX == 0 && startY == 0) {
        currentX = movedSpacial->working.x;
        currentY = movedSpacial->working.y;
        currentZ = movedSpacial->working.z;
    } else {
        currentX = startX;
        currentY = startY;
        currentZ = startZ;
    }
    Orvane::RemoveSequence(sequenceId);
    auto* sequence = new Orvane::Sequence(ListObject());
    auto* both = new Orvane::Chord;
    // The end coordinates go in by address, since Update rewrites them while the followed object
    // moves.
    both->Add(new Orvane::Transition<float>(&currentX, &endX, duration, easing));
    both->Add(new Orvane::Transition<float>(&currentY, &endY, duration, easing));
    sequence->AddStep(both);
    sequence->AddStep(new Orvane::SetProperty<bool>(&finished, true));
    sequenceId = Orvane::RegisterSequence(sequence);
    if (sequenceId == 0) {  // no sequencer: straight to the end
        currentX = endX;
        currentY = endY;
        finished = true;
    }
    return true;
}

void Tween::Update() {
    if (!started) {
        Begin();  // the Spacial is first written in the next step
        Block();
        return;
    }
    // If the followed object goes away, the end stays at its last known position and the tween
    // carries on.
    if (const Spacial* followed = Orvane::SpacialOf(Orvane::FindLive(followedId))) {
        endX = followed->working.x;
        endY = followed->working.y;
        endZ = followed->working.z;
    }
    // Written before the finished test, so the last position is applied too. A moved object that
    // has gone is skipped, and the action still ends when its sequence does.
    if (Spacial* moved = Orvane::SpacialOf(Orvane::FindLive(movedId))) {
        moved->working.x = currentX;
        moved->working.y = currentY;
    }
    if (finished) {
        done = true;
    } else {
        Block();
    }
}

// The sequence points at this action's coordinates, so it has to go before the action does.
void Tween::Shutdown() {
    Orvane::RemoveSequence(sequenceId);
}

// Rotate and Scale

void Rotate::ReadProperty(const std::string& key, rapidxml::xml_node<>* property) {
    if (key == "start") start = Orvane::ReadFloat(property);
    if (key == "end") end = Orvane::ReadFloat(property);
    if (key == "duration") duration = Orvane::ReadFloat(property);
}

void Rotate::Update() {
    // The clock moves before the blend, so the first step is already past the start angle. In the
    // last step elapsed is held at the duration, t is 1 and the angle is exactly end. A duration
    // of 0 gets there in the first step.
    if (RunOut(elapsed, duration))
        done = true;
    else
        Block();
    if (Spacial* spacial = Orvane::SpacialOf(ListObject()))
        spacial->working.rotation = Blend(start, end, elapsed, duration);
}

void Scale::ReadProperty(const std::string& key, rapidxml::xml_node<>* property) {
    // Scales are factors, so no room origin is added here, unlike the points of a Tween.
    if (key == "start") Orvane::ReadPoint(property, startX, startY);
    if (key == "end") Orvane::ReadPoint(property, endX, endY);
    if (key == "duration") duration = Orvane::ReadFloat(property);
}

void Scale::Update() {
    if (RunOut(elapsed, duration))
        done = true;
    else
        Block();
    // Both axes share one clock and arrive together; the last step writes exactly the end scale.
    if (Spacial* spacial = Orvane::SpacialOf(ListObject())) {
        spacial->working.scaleX = Blend(startX, endX, elapsed, duration);
        spacial->working.scaleY = Blend(startY, endY, elapsed, duration);
    }
}

// SetRotate

void SetRotate::ReadProperty(const std::string& key, rapidxml::xml_node<>* property) {
    if (key == "target") target = Orvane::ReadText(property);
    if (key == "angle") angle = Orvane::ReadFloat(property);
}

void SetRotate::Update() {
    if (Spacial* spacial = NamedComponent<Spacial>(target, "Spacial"))
        spacial->working.rotation = angle;
    // Finishes even when the target is not found; there is no second try.
    done = true;
}

// TugPlayer

void TugPlayer::ReadProperty(const std::string& key, rapidxml::xml_node<>* property) {
    if (key == "firstGlimmet") firstGlimmet = Orvane::ReadText(property);
    if (key == "tugLength") tugLength = Orvane::ReadFloat(property);
    if (key == "tugTime") tugTime = Orvane::ReadFloat(property);
}

// Fixes the pull's direction and end point once. With the player at (0, 0), the Glimmet at (30,
// 40) and a tugLength of 10, the direction is (0.6, 0.8) and the pull ends at (6, 8). A Glimmet
// that moves later changes the throw but not the pull.
bool TugPlayer::Begin() {
    const Spacial* glimmet = NamedComponent<Spacial>(firstGlimmet, "Spacial");
    Orvane::Object* player = Orvane::FindLiveNamed("player");
    const Spacial* p = Orvane::SpacialOf(player);
    if (!glimmet || !p) return false;  // looked for again next step
    playerId = player->id;
    pulled = {p->working.x, p->working.y, p->working.z};
    directionX_ = glimmet->working.x - p->working.x;
    directionY_ = glimmet->working.y - p->working.y;
    Orvane::Normalize(directionX_, directionY_);
    const float toX = pulled.x + tugLength * directionX_;
    const float toY = pulled.y + tugLength * directionY_;
    Orvane::RemoveSequence(sequenceId);
    auto* sequence = new Orvane::Sequence(ListObject());
    sequence->AddStep(new Orvane::Transition<Orvane::Point>(&pulled, toX, toY, pulled.z, tugTime,
                                                            Orvane::kQuadOut));
    sequence->AddStep(new Orvane::SetProperty<bool>(&finished, true));
    sequenceId = Orvane::RegisterSequence(sequence);
    if (sequenceId == 0) {  // no sequencer: straight to the end
        pulled.x = toX;
        pulled.y = toY;
        finished = true;
    }
    pulling = true;
    return true;
}

void TugPlayer::Update() {
    // Unlike Tween, a successful Begin goes straight on to the first write in the same step.
    if (!pulling && !Begin()) {
        Block();
        return;
    }
    // All three coordinates are overwritten every step, so the pull overrides other movement of
    // the player; z keeps its value from the beginning.
    if (Spacial* p = Orvane::SpacialOf(Orvane::FindLive(playerId))) {
        p->working.x = pulled.x;
        p->working.y = pulled.y;
        p->working.z = pulled.z;
    }
    if (!finished) {
        Block();
        return;
    }
    // Comes after the last position write, so the throw is aimed from where the pull ended.
    Throw();
    done = true;
}

void TugPlayer::Throw() {
    Orvane::Object* player = Orvane::FindLive(playerId);
    const Spacial* p = Orvane::SpacialOf(player);
    if (!p) return;                            // nobody left to throw
    float dx = directionX_, dy = directionY_;  // where the Glimmet was, should it be gone now
    // Aims anew from the player's present position, which also covers a Glimmet that moved during
    // the pull.
    if (const Spacial* glimmet = NamedComponent<Spacial>(firstGlimmet, "Spacial")) {
        dx = glimmet->working.x - p->working.x;
        dy = glimmet->working.y - p->working.y;
        Orvane::Normalize(dx, dy);
    }
    // A direction of (0.6, 0.8) gives a velocity of (420, 560). The body and the Player component
    // are handled separately, so either may be missing.
    if (auto* body = Orvane::ComponentOf<Orvane::Physical>(player, "Physical")) {
        body->velocityX = kThrowSpeed * dx;
        body->velocityY = kThrowSpeed * dy;
    }
    if (auto* character = Orvane::ComponentOf<Player>(player, "Player")) {
        character->SetActive(true);
        character->StartFlight(999, false);
    }
}

void TugPlayer::Shutdown() {
    Orvane::RemoveSequence(sequenceId);
}
