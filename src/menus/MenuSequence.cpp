/*
 * Swaps one registered sequence for another under an id the caller keeps, and bundles steps into a
 * chord that can stand as a single step of such a sequence.
 */
#include "menus/MenuSequence.h"

namespace Orvane {

void ReplaceSequence(int& id, const Object* owner, std::initializer_list<Dostep*> steps) {
    RemoveSequence(id);
    if (!gSequencer) {
        for (Dostep* step : steps)
            delete step;
        return;
    }
    auto* sequence = new Sequence(owner);
    for (Dostep* step : steps)
        sequence->AddStep(step);
    id = RegisterSequence(sequence);
}

Chord* MakeChord(std::initializer_list<Dostep*> steps) {
    auto* chord = new Chord;
    for (Dostep* step : steps)
        chord->Add(step);
    return chord;
}

}  // namespace Orvane
