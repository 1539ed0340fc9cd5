/*
 * Registers the gameplay components first, then adds the maker for ActionList.
 */
#include "actions/ActionsComponents.h"

#include "gameplay/GameplayComponents.h"

namespace Orvane {

void RegisterActionsComponents() {
    RegisterGameplayComponents();
    SetComponentMakers({
        {"ActionList", MakeActionList},
    });
}

}  // namespace Orvane
