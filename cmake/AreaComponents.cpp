// Built into the test and benchmark programs: the objects they load get the component kinds of
// an area and of the areas below it, which the game's start-up registers along with the rest.
#include ORVANE_AREA_COMPONENTS

namespace {

const bool kComponentsRegistered = (Orvane::ORVANE_REGISTER_AREA_COMPONENTS(), true);

}  // namespace
