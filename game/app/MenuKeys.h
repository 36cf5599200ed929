// Keys and gamepad buttons for the game's menus, for shells that turn devices into input: while
// the options panel is open it takes them (arrows or the pad's cross move and adjust, Return or
// A presses, Escape or B closes); otherwise they are the shell's as before.
#pragma once

enum class MenuKey { UP, DOWN, LEFT, RIGHT, ACTIVATE, BACK };

// Whether an open menu took the key; false leaves it to the shell.
bool pressMenuKey(MenuKey key);
// Whether a menu that takes keys is open now.
bool menuTakesKeys();
