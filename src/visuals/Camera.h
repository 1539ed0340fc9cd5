#pragma once
// The view. Lives on the object named "camera" beside its Spacial (give that Spacial
// hasAudience, so the layers and attachments that follow the view hear it move every step).
// It follows a target object with a lag that depends on speed, keeps the view inside the
// current room, takes its zoom from the room's camera scales, glides into the next room when
// a room advance is announced, and runs the zoom tweens scripts ask for. The renderer draws
// the frame through the committed Spacial of the active camera object.
//
// Zoom lives in the own Spacial: working z = 1 - s and working scale x = y = s, where s is the
// view scale (1 the room's nominal view; larger shows more of the world).

#include <functional>
#include <string>

#include "core/Component.h"
#include "core/VectorMath.h"
#include "world/RoomRecord.h"

class Spacial;

class Camera : public Orvane::Component {
public:
    Spacial* spacial = nullptr;        // the own Spacial (a sibling, looked up in Reset)
    std::string targetName;            // the configured target, XML "target"
    int targetId = 0;                  // object id of the followed object; looked up every step
    float speed = 1;                   // follow rate per second
    bool inTransition = false;         // a room-advance glide is running
    float transDuration = 0;           // seconds of a room-advance glide
    Orvane::Point transitionPosition;  // tweened during a glide
    float transitionScale = 0;         // tweened during a glide
    float previousTargetX = 0, previousTargetY = 0;
    int transitionSequence = 0;  // sequence id, 0 for none
    bool snap = true;            // the next update places the camera at once
    // Keep the view inside the room and take part in room advances. Written directly by the
    // script that frees the camera.
    bool clampToRoom = true;
    Orvane::Point transitionEnd;  // where a glide heads; recomputed every update
    bool zoomOverride = false;    // the zoom comes from zoomValue instead of the room
    int zoomSequence = 0;
    float zoomValue = 1;  // tweened view scale while zoomOverride is on
    float extendHeight = 0, extendWidth = 0;
    bool extendMode = false;
    float extendSpan = 0;  // previous room's top minus the current room's top
    float extendStartY = 0, extendEndY = 0;
    bool glideFinished = false;       // set by the last step of a glide
    bool unloadWhenFinished = false;  // an "extend" glide asks to unload the rooms behind

    std::string Name() const override { return "Camera"; }
    void Reset() override;
    // Keys "forceActive", "tryActive", "speed", "target", "transDuration", "boundBreaker".
    // May run on the loader thread; it then only claims the renderer's active camera id.
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    // Releases the active-camera claim and cancels both sequences.
    void Shutdown() override;
    // RoomAdvance glides into the next room; Respawn goes back to the configured target.
    void HandleMessage(const Orvane::Message& message) override;
    void Start() override;

    // Follow the object of that name. A name with no live object keeps the old target.
    void SetTarget(const std::string& name);
    // Tweens the view scale to `scale` over `seconds`; with endOverride the room's zoom takes
    // over again when the tween ends.
    void ZoomTo(float scale, float seconds, bool endOverride);
    // The camera position that keeps the view inside the room (the room's nominal scale).
    Orvane::Point ClampToRoom(const Orvane::RoomProperties& props) const;

    // The followed object's Spacial, looked up by id now; null when it is gone.
    Spacial* TargetSpacial() const;

    // Where the view goes back to the player on a respawn: the player's respawn point. Null
    // (the default) leaves the camera's previous target position alone. The gameplay code
    // that owns the player sets it; it gets the target object's id and returns false when
    // that object has no player or no respawn point.
    using RespawnPointHook = std::function<bool(int objectId, float& x, float& y)>;
    static void SetRespawnPointHook(RespawnPointHook hook);

private:
    void Follow(Spacial& target);
    void ZoomFromRoom(float targetY);
    void ApplyZoomOverride();
    void GlideToNextRoom(const std::string& text);
    void Respawn();
    void ClaimActive(bool force);
    const Orvane::RoomProperties& GlideRoom() const;

    int glideRoom_ = -1;            // index of the room a glide heads into
    float transitionEndScale_ = 1;  // that room's scale, read again every step
};

namespace Orvane {

// The renderer's active camera object id, 0 for none (or no renderer).
int ActiveCameraId();
// The Spacial of the live active camera object, or null.
Spacial* ActiveCameraSpacial();
// The Camera of the live object named "camera" (what scripts and gameplay mean by "the
// camera"), or null.
Camera* FindCamera();

}  // namespace Orvane
