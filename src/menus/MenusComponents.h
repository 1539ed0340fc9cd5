#pragma once
// The component kinds of menus (menus and the title screens): their makers, and the registration
// that fills them into the component table, after those of the areas below.

#include "core/ComponentFactory.h"

namespace Orvane {

// Also registers the kinds of every area below this one; registering twice changes nothing.
void RegisterMenusComponents();

Component* MakeMenu();
Component* MakeSplashScreen();
Component* MakeStartGame();
Component* MakeResolutionMenu();
Component* MakeStartMenu();

}  // namespace Orvane
