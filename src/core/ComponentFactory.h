#pragma once
// The component factory: type names in the order they are compared, with a maker for each
// kind that is built. A row without a maker is skipped like an unknown name.

#include <initializer_list>
#include <string>

#include "core/Component.h"

namespace Orvane {

using ComponentMaker = Component* (*)();

struct ComponentKind {
    const char* type;
    ComponentMaker make;
};

constexpr int kComponentKindCount = 63;
// Each area's makers are filled in by its Register...Components (Spacial's is here already).
extern ComponentKind gComponentTable[kComponentKindCount];

// Sets the maker of each row named; a name without a row is reported and passed over.
void SetComponentMakers(std::initializer_list<ComponentKind> kinds);

// The row of that exact type name, or null.
const ComponentKind* FindComponentKind(const std::string& type);
// A new component of that type, or null when the name is unknown or the kind is not built.
Component* CreateComponent(const std::string& type);

Component* MakeSpacial();

}  // namespace Orvane
