#pragma once
// Sequences that menu components replace as the player moves: the old one is removed from the
// sequencer, a new one owned by the component's object is registered, and its id kept.

#include <initializer_list>

#include "core/Dostep.h"
#include "gameplay/GameplayCommon.h"  // RemoveSequence

namespace Orvane {

class Object;
// Removes the old sequence and registers the steps as a new one; id becomes its id. The steps
// are deleted when there is no sequencer.
void ReplaceSequence(int& id, const Object* owner, std::initializer_list<Dostep*> steps);
// A chord of the given steps.
Chord* MakeChord(std::initializer_list<Dostep*> steps);

}  // namespace Orvane
