/*
 * Looks objects up afresh in the global object manager and turns a missing manager, object or
 * component into null, 0 or an empty string, so callers need only test the result.
 */
#include "visuals/ObjectLookup.h"

#include "engine/Object.h"
#include "engine/ObjectManager.h"
#include "engine/Spacial.h"

namespace Orvane {

Object* FindLive(int id) {
    Object* object = id != 0 && gObjectManager ? gObjectManager->FindById(id) : nullptr;
    return object && !object->markedForDeletion ? object : nullptr;
}

int FindLiveId(const std::string& name) {
    return name.empty() || !gObjectManager ? 0 : gObjectManager->FindIdByName(name);
}

Spacial* SpacialOf(const Object* object) {
    return object ? object->GetComponentAs<Spacial>("Spacial") : nullptr;
}

const char* NameOf(const Object* object) {
    return object ? object->name.c_str() : "";
}

}  // namespace Orvane
