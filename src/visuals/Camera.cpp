/*
 * Moves the Spacial of its owner so that the view follows a target, stays within the room, glides
 * into the next room and zooms. Reset and Read set the starting values, Start finds the target,
 * and from then on Update picks one source per frame: a running glide, the target, or a scripted
 * zoom. Glides and zooms run as sequences that write straight into fields of the camera, which
 * Update then copies to the Spacial; Shutdown has to remove them. Scale and depth are tied by
 * scale = 1 - z, and a larger scale shows more of the room.
 */
#include "visuals/Camera.h"

#include <cmath>
#include <cstdio>

#include "core/Dostep.h"
#include "core/EngineState.h"
#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/ObjectLookup.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "core/XmlProperties.h"
#include "graphics/Graphics.h"
#include "visuals/VisualsComponents.h"
#include "world/RoomManager.h"

using Orvane::CurrentRoom;
using Orvane::Point;
using Orvane::RoomProperties;

namespace {

// Half a view away from the target, the camera moves this many times the target's own
// movement (at 0.6 of a half view it keeps pace exactly).
constexpr float kCatchUpReach = 0.6f;

// The function-local static is built on first use, so a hook can be set during static
// initialisation of another source file.
Camera::RespawnPointHook& RespawnHook() {
    static Camera::RespawnPointHook hook;
    return hook;
}

// Moves a view edge back inside [0, extent] (edges measured from the room origin): the step
// becomes 0 once the edge is already outside, or exactly what reaches the side.
float LimitStep(float step, float low, float high, float extent) {
    // With extent 1000, a high edge at 990 and a step of 25 give 10. An edge already outside stops
    // further movement outwards but is not pulled back, and a step the other way is judged by the
    // other edge. A view that sticks out on both sides therefore stays put.
    if (step >= 0) {
        if (high > extent) return 0;
        if (high + step > extent) return extent - high;
    } else {
        if (low < 0) return 0;
        if (low + step < 0) return -low;
    }
    return step;
}

// How far a view span [low, high] (measured from the room origin) must move to lie inside
// [0, extent]; the low side wins when both are out.
float PushInside(float low, float high, float extent) {
    // With extent 1000, a low edge at -30 gives 30 and a high edge at 1040 gives -40.
    if (low < 0) return -low;
    if (high > extent) return extent - high;
    return 0;
}

// One axis of ClampToRoom: the target sits at the pivot unless a room edge pushes it off.
float ClampAxis(float t, float pivot, float size, float s, float origin, float extent) {
    // pivot and size are unscaled; s turns them into world units. With pivot 400, size 800, s 1,
    // origin 0 and extent 2000, a target at 100 has its low edge at -300 and gives 400, while one
    // at 1900 has its high edge at 2300 and gives 1600. The origin side is tested first, so it
    // wins when the view is larger than the room.
    const float low = t - pivot * s;
    if (origin > low) return t + (origin - low);
    const float high = t + (size - pivot) * s;
    if (origin + extent < high) return t - (high - (origin + extent));
    return t;
}

// One axis of the follow step: proportional to the distance, or, when the target outruns
// that, its own movement scaled by how far it is from the camera.
float FollowStep(float k, float speed, float t, float c, float moved, float halfView) {
    // For k 0.016, speed 1, a distance of 240 and a half view of 400, the step is 3.84. If the
    // target moved 10, it outruns that and the step becomes 10 * 240 / 400 / 0.6 = 10, the same
    // pace; at a distance of 120 it would be 5.
    float step = k * speed * (t - c);
    const bool outrun = (step > 0 && step < moved) || (step < 0 && step > moved);
    if (outrun && halfView > 0) step = moved * std::fabs(t - c) / halfView / kCatchUpReach;
    return step;
}

}  // namespace

// One hook serves all cameras. An empty one is allowed, as Respawn tests it before the call.
void Camera::SetRespawnPointHook(RespawnPointHook hook) {
    RespawnHook() = std::move(hook);
}

// Zeroes the sequence ids without removing the sequences, so on a camera with a glide or zoom
// running, Shutdown has to come first.
void Camera::Reset() {
    spacial = owner ? owner->GetComponentAs<Spacial>("Spacial") : nullptr;
    targetName.clear();
    targetId = 0;
    speed = 1;
    inTransition = false;
    transDuration = 0;
    transitionPosition = Point{};
    transitionScale = 0;
    previousTargetX = previousTargetY = 0;
    transitionSequence = 0;
    // Makes the first Follow place the camera on its target at once instead of easing over from
    // wherever it stood.
    snap = true;
    clampToRoom = true;
    transitionEnd = Point{};
    zoomOverride = false;
    zoomSequence = 0;
    zoomValue = 1;
    extendHeight = extendWidth = 0;
    extendMode = false;
    extendSpan = 0;
    extendStartY = extendEndY = 0;
    glideFinished = false;
    unloadWhenFinished = false;
    glideRoom_ = -1;
    transitionEndScale_ = 1;
}

void Camera::Read(rapidxml::xml_node<>* element) {
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "forceActive") {
            if (Orvane::ReadBool(p)) ClaimActive(true);
        } else if (key == "tryActive") {
            if (Orvane::ReadBool(p)) ClaimActive(false);
        } else if (key == "speed") {
            speed = Orvane::ReadFloat(p);
        } else if (key == "target") {
            // Just the name is kept here; Start turns it into an id.
            targetName = Orvane::ReadText(p);
        } else if (key == "transDuration") {
            transDuration = Orvane::ReadFloat(p);
        } else if (key == "boundBreaker") {
            // The presence of the property is enough; its value is not read.
            clampToRoom = false;
        }
    });
}

void Camera::ClaimActive(bool force) {
    if (!owner || !Orvane::gGraphics) return;
    if (force) {
        Orvane::gGraphics->activeCamera = owner->id;
    } else {
        int none = 0;
        // Succeeds just when no camera is active (0). Being one atomic exchange, it lets a single
        // one of several claimants win. The local is needed because a failed exchange writes the
        // id it found into it.
        Orvane::gGraphics->activeCamera.compare_exchange_strong(none, owner->id);
    }
}

void Camera::Start() {
    // A second try, for an owner that had no Spacial yet when Reset looked for it.
    if (!spacial) spacial = Orvane::SpacialOf(owner);
    if (!spacial) {
        Orvane::ReportMissing("camera", owner, "Spacial", "the Camera does nothing");
        return;
    }
    if (Orvane::gMessageManager) {
        Orvane::gMessageManager->Subscribe(this, Orvane::MessageType::RoomAdvance);
        Orvane::gMessageManager->Subscribe(this, Orvane::MessageType::Respawn);
    }
    const float scale = CurrentRoom().cameraScale;
    spacial->working.scaleX = spacial->working.scaleY = scale;
    // Update derives the scale from z again, so both must agree: a room scale of 0.8 needs z 0.2,
    // or the next Update would undo the scale set above.
    spacial->working.z = 1 - scale;

    targetId = Orvane::FindLiveId(targetName);
    Spacial* target = TargetSpacial();
    if (target) {
        previousTargetX = target->working.x;
        previousTargetY = target->working.y;
    } else {
        if (targetId != 0) {
            std::fprintf(stderr,
                         "camera: target \"%s\" of object \"%s\" has no Spacial; nothing is "
                         "followed\n",
                         targetName.c_str(), owner ? owner->name.c_str() : "");
        }
        targetId = 0;
    }
    // Puts the view in place before the first regular frame. During a pause this returns early and
    // the snap stays pending for a later Update.
    Update();
}

// Looked up by id on each call, so no pointer to the target is held from frame to frame.
Spacial* Camera::TargetSpacial() const {
    return Orvane::SpacialOf(Orvane::FindLive(targetId));
}

Point Camera::ClampToRoom(const RoomProperties& props) const {
    if (!spacial) return {};
    const SpacialTransform& own = spacial->working;
    const float s = props.cameraScale;
    const float width = extendMode ? extendWidth : props.boundRight;
    const float height = extendMode ? extendHeight : props.boundBottom;
    const Spacial* target = TargetSpacial();
    // With no target the low corner of the view is laid on the room origin: a pivot of 400 at
    // scale 0.5 puts the camera 200 past it.
    if (!target) {
        return {props.originX + own.offsetX * s, props.originY + own.offsetY * s, own.z};
    }
    const SpacialTransform& t = target->working;
    return {ClampAxis(t.x, own.offsetX, own.w, s, props.originX, width),
            ClampAxis(t.y, own.offsetY, own.h, s, props.originY, height), own.z};
}

const RoomProperties& Camera::GlideRoom() const {
    // The room manager makes the next room current at its next frame; until then the glide
    // still heads for that room, not back into the one being left.
    const Orvane::RoomManager* manager = Orvane::gRoomManager;
    // An index of -1, as Reset leaves it, or one past the end of the list falls through to the
    // current room.
    if (manager && glideRoom_ >= 0 && glideRoom_ < static_cast<int>(manager->rooms.size()))
        return manager->rooms[glideRoom_].properties;
    return CurrentRoom();
}

void Camera::Update() {
    if (!spacial || Orvane::CurrentPauseLevel() != 0) return;
    // Runs on the first unpaused Update after the glide's sequence has set its flag. Clearing both
    // flags makes this one request per glide.
    if (glideFinished && unloadWhenFinished) {
        if (Orvane::gRoomManager) Orvane::gRoomManager->unloadRequest = true;
        glideFinished = unloadWhenFinished = false;
    }
    SpacialTransform& own = spacial->working;
    if (inTransition) {
        const RoomProperties& room = GlideRoom();
        // The running Transition reads transitionEnd through a pointer, so renewing it here each
        // frame bends the glide towards a target that keeps moving.
        transitionEnd = ClampToRoom(room);
        transitionEndScale_ = room.cameraScale;
        own.x = transitionPosition.x;
        own.y = transitionPosition.y;
        own.z = 1 - transitionScale;
    } else if (Spacial* target = TargetSpacial()) {
        Follow(*target);
    } else if (zoomOverride) {
        // Nothing to follow, but a scripted zoom still shows.
        ApplyZoomOverride();
    }
    // While a zoom override is on, ApplyZoomOverride sets the scale itself.
    if (!zoomOverride) own.scaleX = own.scaleY = 1 - own.z;
}

void Camera::Follow(Spacial& target) {
    SpacialTransform& own = spacial->working;
    const RoomProperties& props = CurrentRoom();
    const float tx = target.working.x, ty = target.working.y;
    if (snap) {
        const Point p = ClampToRoom(props);
        own.x = p.x;
        own.y = p.y;
        own.z = p.z;
        snap = false;
    } else if (extendMode) {
        // In the extended room height follows the target directly, without easing. With originY 0
        // and d 1000, a target at y 250 gives t 0.75; scales of 1 and 0.8 then make 0.85, so z is
        // 0.15. x is left as it is, and a span of 0 or less changes nothing, which also avoids the
        // division.
        const float d = extendSpan;
        if (d > 0) {
            const float t = ((props.originY + d) - ty) / d;
            own.z = 1 - (props.cameraScale + t * (props.cameraScaleEnd - props.cameraScale));
            own.y = extendStartY + t * (extendEndY - extendStartY);
        }
    } else {
        const float k = Orvane::StepTime();
        // The last argument is half the visible width in world units, hence the current scale in
        // it.
        float stepX =
            FollowStep(k, speed, tx, own.x, tx - previousTargetX, 0.5f * own.w * own.scaleX);
        float stepY =
            FollowStep(k, speed, ty, own.y, ty - previousTargetY, 0.5f * own.h * own.scaleY);
        if (clampToRoom) {
            // The edges are taken at the scale still in force from the last frame, before this
            // step's zoom is applied.
            const float left = own.x - own.offsetX * own.scaleX - props.originX;
            const float right = own.x + (own.w - own.offsetX) * own.scaleX - props.originX;
            const float top = own.y - own.offsetY * own.scaleY - props.originY;
            const float bottom = own.y + (own.h - own.offsetY) * own.scaleY - props.originY;
            stepX = LimitStep(stepX, left, right, props.boundRight);
            stepY = LimitStep(stepY, top, bottom, props.boundBottom);
        }
        own.x += stepX;
        own.y += stepY;
        // Zoom comes after the move because both ways of zooming read the new position. With
        // clampToRoom off and no override, z keeps its value.
        if (zoomOverride)
            ApplyZoomOverride();
        else if (clampToRoom)
            ZoomFromRoom(ty);
    }
    // Recorded in the snap and extend cases too, so that the next eased step sees one frame of
    // movement and not the sum of several.
    previousTargetX = tx;
    previousTargetY = ty;
}

void Camera::ZoomFromRoom(float targetY) {
    SpacialTransform& own = spacial->working;
    const RoomProperties& props = CurrentRoom();
    const float low = props.cameraScale, range = props.cameraScaleEnd - props.cameraScale;
    const float height = props.boundBottom;
    if (props.verticalScale) {
        // The room's bottom edge gives the nominal scale, its top edge the end scale.
        if (height > 0) own.z = 1 - (low + ((props.originY + height - targetY) / height) * range);
        return;
    }
    // Sideways it is the camera's own x that counts, measured between the outermost positions it
    // can take at the nominal scale. A room 2000 wide with a view of 800 and pivot 400 gives 400
    // to 1600, so x 1000 is halfway. In a room no wider than the view the span is not positive and
    // z is kept.
    const float start = props.originX + own.offsetX * low;
    const float span = (props.originX + props.boundRight - (own.w - own.offsetX) * low) - start;
    if (span > 0) own.z = 1 - (low + ((own.x - start) / span) * range);
}

void Camera::ApplyZoomOverride() {
    SpacialTransform& own = spacial->working;
    own.z = 1 - zoomValue;
    own.scaleX = own.scaleY = zoomValue;
    // A growing view can stick out of the room even if the camera has not moved, so the position
    // is corrected after the new scale is known.
    if (!clampToRoom) return;
    const RoomProperties& props = CurrentRoom();
    const float s = zoomValue;
    const float left = own.x - own.offsetX * s - props.originX;
    const float right = own.x + (own.w - own.offsetX) * s - props.originX;
    own.x += PushInside(left, right, props.boundRight);
    const float top = own.y - own.offsetY * s - props.originY;
    const float bottom = own.y + (own.h - own.offsetY) * s - props.originY;
    own.y += PushInside(top, bottom, props.boundBottom);
}

void Camera::Shutdown() {
    if (owner && Orvane::gGraphics) {
        // Clears the active camera just if it is still this one; a camera that has taken over in
        // the meantime keeps its place.
        int mine = owner->id;
        Orvane::gGraphics->activeCamera.compare_exchange_strong(mine, 0);
    }
    if (Orvane::gSequencer) {
        // Both sequences hold pointers to fields of this camera and must not write to them once it
        // is gone.
        Orvane::gSequencer->Remove(transitionSequence);
        Orvane::gSequencer->Remove(zoomSequence);
    }
    transitionSequence = zoomSequence = 0;
}

void Camera::HandleMessage(const Orvane::Message& message) {
    if (!spacial) return;
    if (message.type == Orvane::MessageType::RoomAdvance) {
        // A camera that ignores the room's bounds has no edge to glide to and simply goes on
        // following.
        if (clampToRoom) GlideToNextRoom(message.text);
    } else if (message.type == Orvane::MessageType::Respawn) {
        Respawn();
    }
}

void Camera::GlideToNextRoom(const std::string& text) {
    const RoomProperties* next =
        Orvane::gRoomManager ? Orvane::gRoomManager->NextRoomProperties() : nullptr;
    if (!next) return;
    glideRoom_ = Orvane::gRoomManager->currentRoom + 1;
    inTransition = true;
    // Two glides at once would write the same position and scale fields.
    if (Orvane::gSequencer) Orvane::gSequencer->Remove(transitionSequence);
    transitionSequence = 0;
    // A finished flag left from an earlier glide would make this one ask for the unload at
    // once instead of at its end.
    glideFinished = false;

    const SpacialTransform& own = spacial->working;
    // The glide starts from the present view, which also lets a new one take over from one cut
    // short.
    transitionPosition = {own.x, own.y, own.z};
    transitionScale = own.scaleX;
    if (text == "extend") {
        extendMode = true;
        // Positive when the next room lies above, at a smaller y: origins at 0 and -1000 give a
        // span of 1000.
        extendSpan = CurrentRoom().originY - next->originY;
        extendHeight = extendSpan;
        extendWidth = next->boundRight;
        unloadWhenFinished = true;
    } else {
        extendMode = false;
    }
    // Must come after the extend fields are set, as ClampToRoom reads its width and height from
    // them in extend mode.
    transitionEnd = ClampToRoom(*next);
    extendStartY = transitionEnd.y;
    extendEndY = next->originY + 0.5f * next->boundBottom;
    if (!Orvane::gSequencer) return;

    // Owned by the target, so the glide keeps to the target's pause level; a camera that
    // follows nothing owns its glide itself.
    Orvane::Object* target = Orvane::FindLive(targetId);
    auto* glide = new Orvane::Sequence(target ? target : owner);
    auto* chord = new Orvane::Chord;
    chord->Add(new Orvane::Transition<Point>(&transitionPosition, &transitionEnd, transDuration,
                                             Orvane::kQuadOut));
    // Both ends are read at every step: the end point follows the target, and the scale
    // follows the next room's properties, which the loader may hand over only after the glide
    // has begun.
    transitionEndScale_ = next->cameraScale;
    chord->Add(new Orvane::Transition<float>(&transitionScale, &transitionEndScale_, transDuration,
                                             Orvane::kQuadOut));
    glide->AddStep(chord);
    // The steps run in order: once position and scale have both arrived, normal following resumes,
    // and then the finished flag lets Update ask for the unload.
    glide->AddStep(new Orvane::SetProperty<bool>(&inTransition, false));
    glide->AddStep(new Orvane::SetProperty<bool>(&glideFinished, true));
    transitionSequence = Orvane::gSequencer->Add(glide);
}

void Camera::Respawn() {
    Orvane::Object* target = Orvane::FindLive(targetId);
    // SetTarget stores a new name just for "player", so a camera sent to look at something else
    // returns here to the target it was set up with.
    if (!target || target->name != targetName) SetTarget(targetName);
    if (targetName != "player") return;
    target = Orvane::FindLive(targetId);
    // The jump back to the respawn point is not movement to follow.
    float x = 0, y = 0;
    // Take a half view of 400 and a player thrown from 3000 to 200 with the camera at 3000: a
    // movement of -2800 would make FollowStep return about -32667. With the respawn point as the
    // previous position the movement is 0, and the step stays at -44.8 for k 0.016 and speed 1.
    if (target && RespawnHook() && RespawnHook()(target->id, x, y)) {
        previousTargetX = x;
        previousTargetY = y;
    }
}

void Camera::SetTarget(const std::string& name) {
    const int old = targetId;
    // Set at once because the look-ups below go through the id; the old one is put back if the new
    // object cannot be followed.
    targetId = Orvane::FindLiveId(name);
    if (name == "player") targetName = "player";
    Orvane::Object* object = Orvane::FindLive(targetId);
    Spacial* target = Orvane::SpacialOf(object);
    if (!target) {
        if (object) {
            std::fprintf(stderr,
                         "camera: object \"%s\" has no Spacial to follow; kept the old "
                         "target\n",
                         name.c_str());
        }
        targetId = old;
        return;
    }
    // The distance between old and new target must not count as movement. As snap is not set, the
    // camera eases over to the new target.
    previousTargetX = target->working.x;
    previousTargetY = target->working.y;
}

void Camera::ZoomTo(float scale, float seconds, bool endOverride) {
    if (!spacial) return;
    zoomOverride = true;
    if (Orvane::gSequencer) Orvane::gSequencer->Remove(zoomSequence);
    zoomSequence = 0;
    // Starts from the scale now shown, so the zoom begins without a jump: z 0.2 gives 0.8.
    zoomValue = 1 - spacial->working.z;
    if (!Orvane::gSequencer) return;
    auto* zoom = new Orvane::Sequence(owner);
    zoom->AddStep(new Orvane::Transition<float>(&zoomValue, scale, seconds, Orvane::kQuadInOut));
    // Hands the scale back to the room at the end; without this step the override stays on and
    // holds the final zoom.
    if (endOverride) zoom->AddStep(new Orvane::SetProperty<bool>(&zoomOverride, false));
    zoomSequence = Orvane::gSequencer->Add(zoom);
}

namespace Orvane {

// 0 stands for no active camera and is also the answer before graphics exist.
int ActiveCameraId() {
    return gGraphics ? gGraphics->activeCamera.load() : 0;
}

Spacial* ActiveCameraSpacial() {
    Object* camera = gObjectManager ? gObjectManager->FindById(ActiveCameraId()) : nullptr;
    return camera ? camera->GetComponentAs<Spacial>("Spacial") : nullptr;
}

// Goes by the object name "camera", not by which camera is active, so the two look-ups can give
// different objects.
Camera* FindCamera() {
    if (!gObjectManager) return nullptr;
    Object* object = gObjectManager->FindById(gObjectManager->FindIdByName("camera"));
    return object ? object->GetComponentAs<Camera>("Camera") : nullptr;
}

Component* MakeCamera() {
    return new Camera;
}

}  // namespace Orvane
