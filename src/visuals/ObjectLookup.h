#pragma once
// Finding other objects again by id or by name, as components that follow other objects do
// every step instead of keeping pointers.

#include <string>

class Spacial;

namespace Orvane {

class Object;

// The live object of that id; null for 0, an id no longer live, an object flagged for
// deletion (on its way out), or no object manager.
Object* FindLive(int id);
// Lowest live id with exactly that name; 0 when there is none. An empty name is no name: it
// never picks up the first unnamed object.
int FindLiveId(const std::string& name);
// The object's component named "Spacial", or null (also for a null object).
Spacial* SpacialOf(const Object* object);
// For messages: the object's name, "" for none.
const char* NameOf(const Object* object);

}  // namespace Orvane
