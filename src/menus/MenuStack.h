#pragma once
// The open menus, the last opened on top. Only the top menu takes input and draws its labels;
// while the stack holds a menu the game is paused at level 1. Menus and resolution menus share
// it. It owns nothing: a menu takes itself out when it closes or goes away. Main thread only.

#include <cstddef>

class Menu;

class MenuStack {
public:
    static void Push(Menu* menu);
    // Takes the top menu off; nothing when empty.
    static void Pop();
    static Menu* Top();
    static bool Empty();
    static size_t Size();
    static bool Contains(const Menu* menu);
    static void Clear();
    // Takes every entry of the menu out, wherever it stands.
    static void Remove(const Menu* menu);
};

// The top of the stack, or null.
Menu* MenuStackTop();
