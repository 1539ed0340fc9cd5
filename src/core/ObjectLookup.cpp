/*
 * Turns ids and names into live objects through the global object manager, and answers null, 0 or
 * an empty text when something is absent, so calls can be chained without checks in between.
 */
#include "core/ObjectLookup.h"

#include <cstdio>

#include "core/ObjectManager.h"
#include "core/Spacial.h"

namespace Orvane {

Object* FindLive(int id) {
    Object* object = id != 0 && gObjectManager ? gObjectManager->FindById(id) : nullptr;
    // A flagged object stays in the manager's list until the purge, so its id is still found and
    // has to be turned away here.
    return object && !object->markedForDeletion ? object : nullptr;
}

int FindLiveId(const std::string& name) {
    return name.empty() || !gObjectManager ? 0 : gObjectManager->FindIdByName(name);
}

Object* FindLiveNamed(const std::string& name) {
    return FindLive(FindLiveId(name));
}

Spacial* SpacialOf(const Object* object) {
    return ComponentOf<Spacial>(object, "Spacial");
}

const char* NameOf(const Object* object) {
    return object ? object->name.c_str() : "";
}

void ReportMissing(const std::string& who, const Object* object, const std::string& what,
                   const std::string& consequence) {
    std::fprintf(stderr, "%s: object \"%s\" has no %s; %s\n", who.c_str(), NameOf(object),
                 what.c_str(), consequence.c_str());
}

}  // namespace Orvane
