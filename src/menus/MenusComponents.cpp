/*
 * Registers the actions components first and then adds the makers of the five menu kinds under the
 * names given here.
 */
#include "menus/MenusComponents.h"

#include "actions/ActionsComponents.h"

namespace Orvane {

void RegisterMenusComponents() {
    RegisterActionsComponents();
    SetComponentMakers({
        {"Menu", MakeMenu},
        {"SplashScreen", MakeSplashScreen},
        {"StartGame", MakeStartGame},
        {"ResolutionMenu", MakeResolutionMenu},
        {"StartMenu", MakeStartMenu},
    });
}

}  // namespace Orvane
