#include "visuals/Camera.h"

#include "engine/ComponentFactory.h"
#include "engine/Object.h"
#include "engine/ObjectManager.h"
#include "engine/Spacial.h"
#include "graphics/Graphics.h"

namespace {

Camera::RespawnPointHook& RespawnHook() {
    static Camera::RespawnPointHook hook;
    return hook;
}

}  // namespace

void Camera::SetRespawnPointHook(RespawnPointHook hook) {
    RespawnHook() = std::move(hook);
}

void Camera::Reset() {
    spacial = owner ? owner->GetComponentAs<Spacial>("Spacial") : nullptr;
}

void Camera::Read(rapidxml::xml_node<>* /*element*/) {}
void Camera::Update() {}
void Camera::Shutdown() {}
void Camera::HandleMessage(const Orvane::Message& /*message*/) {}
void Camera::Start() {}
void Camera::SetTarget(const std::string& /*name*/) {}
void Camera::ZoomTo(float /*scale*/, float /*seconds*/, bool /*endOverride*/) {}

Orvane::Point Camera::ClampToRoom(const Orvane::RoomProperties& /*props*/) const {
    return {};
}

Spacial* Camera::TargetSpacial() const {
    Orvane::Object* target =
        Orvane::gObjectManager ? Orvane::gObjectManager->FindById(targetId) : nullptr;
    return target ? target->GetComponentAs<Spacial>("Spacial") : nullptr;
}

void Camera::Follow(Spacial& /*target*/) {}
void Camera::ZoomFromRoom(float /*targetY*/) {}
void Camera::ApplyZoomOverride() {}
void Camera::GlideToNextRoom(const std::string& /*text*/) {}
void Camera::Respawn() {}
void Camera::ClaimActive(bool /*force*/) {}

namespace Orvane {

int ActiveCameraId() {
    return gGraphics ? static_cast<int>(gGraphics->activeCamera) : 0;
}

Spacial* ActiveCameraSpacial() {
    Object* camera = gObjectManager ? gObjectManager->FindById(ActiveCameraId()) : nullptr;
    return camera ? camera->GetComponentAs<Spacial>("Spacial") : nullptr;
}

Camera* FindCamera() {
    Object* object =
        gObjectManager ? gObjectManager->FindById(gObjectManager->FindIdByName("camera")) : nullptr;
    return object ? object->GetComponentAs<Camera>("Camera") : nullptr;
}

Component* MakeCamera() {
    return new Camera;
}

}  // namespace Orvane
