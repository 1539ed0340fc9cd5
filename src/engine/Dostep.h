/*
 * Declares a sequencer type without members and the global pointer to it.
 */
#pragma once

namespace Orvane {

class DostepSequencer {
public:
};

extern DostepSequencer* gSequencer;

}  // namespace Orvane
