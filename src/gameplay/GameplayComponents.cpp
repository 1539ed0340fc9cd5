/*
 * Fills the component table, which pairs each kind's name with the function that makes it. The
 * kinds of the lower areas go in first, through RegisterVisualsComponents, and the gameplay makers
 * follow.
 */
#include "gameplay/GameplayComponents.h"

#include "visuals/VisualsComponents.h"

namespace Orvane {

void RegisterGameplayComponents() {
    RegisterVisualsComponents();
    // A new kind needs a Make function in namespace Orvane, its declaration in the header and an
    // entry here. The table refers to the makers alone, so the component classes need not be
    // included. Keep the key equal to what the component's Name() returns, as with "Follow" and
    // "Glimmet".
    SetComponentMakers({
        {"Controller", MakeController},
        {"Glimmet", MakeGlimmet},
        {"AutoFire", MakeAutoFire},
        {"Player", MakePlayer},
        {"TempInput", MakeTempInput},
        {"Attach", MakeAttach},
        {"Presenter", MakePresenter},
        {"AimFire", MakeAimFire},
        {"Attractor", MakeAttractor},
        {"Attracted", MakeAttracted},
        {"BlackHole", MakeBlackHole},
        {"FCompanion", MakeFCompanion},
        {"Pathing", MakePathing},
        {"Moving", MakeMoving},
        {"Goal", MakeGoal},
        {"Hover", MakeHover},
        {"Flocking", MakeFlocking},
        {"TimedFire", MakeTimedFire},
        {"CompanionBH", MakeCompanionBH},
        {"TriggerFire", MakeTriggerFire},
        {"AutoRotate", MakeAutoRotate},
        {"SingleFire", MakeSingleFire},
        {"CompanionRace", MakeCompanionRace},
        {"Activator", MakeActivator},
        {"CollisionTrigger", MakeCollisionTrigger},
        {"Wind", MakeWind},
        {"WindParticles", MakeWindParticles},
        {"Spawn", MakeSpawn},
        {"Checkpoint", MakeCheckpoint},
        {"BHKiller", MakeBHKiller},
        {"CompGate", MakeCompGate},
        {"FinalePlayer", MakeFinalePlayer},
        {"BHVictim", MakeBHVictim},
        {"FloatUp", MakeFloatUp},
        {"FlowerOpening", MakeFlowerOpening},
        {"Follow", MakeFollow},
        {"SkewObjects", MakeSkewObjects},
    });
}

}  // namespace Orvane
