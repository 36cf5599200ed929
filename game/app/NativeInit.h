// The game's native initialisation: what the host activity's library load runs (the Android
// library's JNI_OnLoad calls it; the desktop shell calls it at start).
#pragma once

#include "game/app/AppDelegate.h"

// Writes the start-up debug line under the tag "main", creates the application object and hands
// it to the holder (replacing any earlier one). Returns the new object, owned by the holder.
AppDelegate* nativeInitialise();
