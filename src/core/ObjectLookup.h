#pragma once
// Finding other objects again by id or by name, as components, actions and menus that refer to
// other objects do whenever they use them instead of keeping pointers.

#include <string>

#include "core/Object.h"

class Spacial;

namespace Orvane {

// The live object of that id; null for 0, an id no longer live, an object flagged for
// deletion (on its way out), or no object manager.
Object* FindLive(int id);
// Lowest live id with exactly that name; 0 when there is none. An empty name is no name: it
// never picks up the first unnamed object.
int FindLiveId(const std::string& name);
// FindLive(FindLiveId(name)).
Object* FindLiveNamed(const std::string& name);

// The object's component of that class, or null (also for a null object).
template <class T>
T* ComponentOf(const Object* object, const char* type) {
    return object ? object->GetComponentAs<T>(type) : nullptr;
}
// The object's component named "Spacial", or null (also for a null object).
Spacial* SpacialOf(const Object* object);
// For messages: the object's name, "" for none.
const char* NameOf(const Object* object);

// One line on stderr: `who: object "name" has no what; consequence`.
void ReportMissing(const std::string& who, const Object* object, const std::string& what,
                   const std::string& consequence);

}  // namespace Orvane
