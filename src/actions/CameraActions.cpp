/*
 * Steps the actions that steer the camera, the time scale and the fade to black. The camera ones
 * set their values and finish at once, apart from a blocking zoom, which counts its own time.
 * TimeShift and FadeToBlack let a sequence move a float inside the action and copy it to its
 * destination every step, blocking their lanes until the sequence sets finished.
 */
#include "actions/CameraActions.h"

#include "core/Dostep.h"
#include "core/FrameClock.h"
#include "core/XmlProperties.h"
#include "gameplay/GameplayCommon.h"
#include "visuals/Camera.h"
#include "visuals/Visual.h"
#include "world/RoomManager.h"

namespace {

// A fade of one float to `to` over `seconds`, then `finished` set; its id (0 without a
// sequencer).
int StartFade(Orvane::Object* owner, float& value, float to, float seconds, bool& finished) {
    // The sequence keeps pointers to value and finished, so whatever owns them must outlive it or
    // remove it first; the Shutdown methods do the latter.
    auto* sequence = new Orvane::Sequence(owner);
    sequence->AddStep(new Orvane::Transition<float>(&value, to, seconds, Orvane::kLinear));
    sequence->AddStep(new Orvane::SetProperty<bool>(&finished, true));
    return Orvane::RegisterSequence(sequence);
}

}  // namespace

// Zoom

void Zoom::ReadProperty(const std::string& key, rapidxml::xml_node<>* property) {
    if (key == "zoomTo") zoomTo = Orvane::ReadFloat(property);
    if (key == "time") time = Orvane::ReadFloat(property);
    if (key == "reset") reset = Orvane::ReadBool(property);
    if (key == "shouldBlock") shouldBlock = Orvane::ReadBool(property);
}

void Zoom::Update() {
    if (!started) {
        Camera* camera = Orvane::FindCamera();
        if (!camera) {
            // Nothing to zoom: an instant zoom is over, a blocking one waits for a camera.
            if (shouldBlock) {
                Block();
            } else {
                done = true;
            }
            return;
        }
        // The room's own scale is used only if reset is set and a room manager exists; otherwise
        // zoomTo applies.
        const float scale = reset && Orvane::gRoomManager
                                ? Orvane::gRoomManager->CurrentRoomProperties().cameraScale
                                : zoomTo;
        camera->ZoomTo(scale, time, reset);
        started = true;
    }
    // The starting step already counts. With a time of 0.05 and steps of 0.02, elapsed goes 0.02,
    // 0.04, 0.06 and the action ends in the third step.
    if (shouldBlock) {
        elapsed += Orvane::StepTime();
        if (elapsed >= time) finished = true;
    } else {
        finished = true;
    }
    if (finished) {
        done = true;
    } else {
        Block();
    }
}

// TimeShift

void TimeShift::ReadProperty(const std::string& key, rapidxml::xml_node<>* property) {
    if (key == "duration") duration = Orvane::ReadFloat(property);
    if (key == "stretchTo") stretchTo = Orvane::ReadFloat(property);
}

void TimeShift::Update() {
    // An id of 0 with finished unset means the shift has not begun. It starts from the clock's
    // current scale, so it continues smoothly from an earlier shift.
    if (sequenceId == 0 && !finished) {
        value = Orvane::gFrameClock ? Orvane::gFrameClock->timeScale : 1;
        sequenceId = StartFade(ListObject(), value, stretchTo, duration, finished);
        if (sequenceId == 0) {
            value = stretchTo;
            finished = true;
        }
    }
    // Written before the finished test, so the clock also gets the end value in the last step.
    if (Orvane::gFrameClock) Orvane::gFrameClock->targetTimeScale = value;
    if (finished) {
        done = true;
    } else {
        Block();
    }
}

// Stops the sequence from writing into a destroyed action. The target time scale stays at the last
// value written.
void TimeShift::Shutdown() {
    Orvane::RemoveSequence(sequenceId);
}

// ChangeCameraTarget and FreeCamera

void ChangeCameraTarget::ReadProperty(const std::string& key, rapidxml::xml_node<>* property) {
    if (key == "target") target = Orvane::ReadText(property);
}

void ChangeCameraTarget::Update() {
    if (Camera* camera = Orvane::FindCamera()) camera->SetTarget(target);
    done = true;
}

void FreeCamera::ReadProperty(const std::string& key, rapidxml::xml_node<>* property) {
    if (key == "free") free = Orvane::ReadBool(property);
}

void FreeCamera::Update() {
    if (Camera* camera = Orvane::FindCamera()) camera->clampToRoom = !free;
    done = true;
}

// FadeToBlack

void FadeToBlack::Update() {
    // The id doubles as the started mark: it stays 0 until an object with a Visual is found.
    if (blackId == 0) {
        Orvane::Object* black = Orvane::FindLiveNamed("black");
        const Visual* visual = Orvane::ComponentOf<Visual>(black, "Visual");
        if (!visual) {
            Block();  // waits for its black screen
            return;
        }
        blackId = black->id;
        value = visual->sprite.command.opacity;
        sequenceId = StartFade(ListObject(), value, 1, kSeconds, finished);
        if (sequenceId == 0) {
            value = 1;
            finished = true;
        }
    }
    // Looked up by id every step. If the object goes away the write is skipped, but the fade still
    // runs to its end and releases its lanes.
    if (Visual* visual = Orvane::ComponentOf<Visual>(Orvane::FindLive(blackId), "Visual"))
        visual->sprite.command.opacity = value;
    if (finished) {
        done = true;
    } else {
        Block();
    }
}

void FadeToBlack::Shutdown() {
    Orvane::RemoveSequence(sequenceId);
}
