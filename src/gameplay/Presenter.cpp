/*
 * Polls the keys on each update to request room changes and rescale the camera, then puts its own
 * object in the middle of the current room. Room changes are only requested here, through a
 * broadcast and fields of the room manager; nothing in this code switches the room itself.
 */
#include "gameplay/Presenter.h"

#include <SDL/SDL_keysym.h>

#include <algorithm>

#include "core/Dostep.h"
#include "core/Input.h"
#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/ObjectManager.h"
#include "core/Spacial.h"
#include "gameplay/GameplayCommon.h"
#include "gameplay/GameplayComponents.h"
#include "world/RoomManager.h"

using Orvane::MessageType;

namespace {

constexpr float kZoomPerSecond = 10;

bool Pressed(int key) {
    return Orvane::gInput && Orvane::gInput->KeyPressed(key);
}

bool Held(int key) {
    return Orvane::gInput && Orvane::gInput->Held(key);
}

}  // namespace

void Presenter::Update() {
    StepSlides();
    Zoom();
    Centre();
}

void Presenter::StepSlides() {
    Orvane::RoomManager* rooms = Orvane::gRoomManager;
    // A forward key wins over Left when both are pressed in the same update.
    if (Pressed(SDLK_SPACE) || Pressed(SDLK_RIGHT)) {
        Orvane::Broadcast(this, MessageType::RoomAdvance);
        if (rooms) ++rooms->pendingAdvances;
    } else if (Pressed(SDLK_LEFT) && rooms) {
        const int previous = rooms->currentRoom - 1;
        // In room 0 previous is -1, so Left does nothing there.
        if (previous >= 0 && previous < static_cast<int>(rooms->rooms.size()))
            rooms->jumpRequest = previous;
    }
}

void Presenter::Zoom() {
    Orvane::Object* camera =
        Orvane::gObjectManager ? Orvane::gObjectManager->FindByName("camera") : nullptr;
    Spacial* view = camera ? camera->GetComponentAs<Spacial>("Spacial") : nullptr;
    if (!view) return;
    const float k = kZoomPerSecond * Orvane::StepTime();
    float& scaleX = view->working.scaleX;
    float& scaleY = view->working.scaleY;
    // Both keys held cancel out. At 60 steps a second k is about 0.17, so Down adds 10 to the
    // scale in one second.
    const float change = (Held(SDLK_DOWN) ? k : 0) - (Held(SDLK_UP) ? k : 0);
    if (change != 0) {
        scaleX = std::clamp(scaleX + change, kSmallestScale, kLargestScale);
        scaleY = std::clamp(scaleY + change, kSmallestScale, kLargestScale);
    }
    // Comes after the change, so C wins over a held zoom key.
    if (Pressed(SDLK_c)) scaleX = scaleY = 1;
}

void Presenter::Centre() {
    Spacial* own = Orvane::SiblingOf<Spacial>(*this, "Spacial");
    if (!own || !Orvane::gRoomManager) return;
    const Orvane::RoomProperties& room = Orvane::gRoomManager->CurrentRoomProperties();
    // The bounds count from the origin: originX 1000 and boundRight 800 give 1400.
    own->working.x = room.originX + 0.5f * room.boundRight;
    own->working.y = room.originY + 0.5f * room.boundBottom;
}

namespace Orvane {

Component* MakePresenter() {
    return new ::Presenter;
}

}  // namespace Orvane
