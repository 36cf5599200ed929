// Tells the player once, on screen, that their progress is not being saved.
//
// The settings store is the game's one account of it (engine::Settings::notSavingReason: a save
// that failed, a save another copy of the game holds, a browser's storage that refused a write).
// The first time it gives a reason, a banner "<Reason>: progress is not being saved" shows across
// the bottom of whatever scene runs, follows the player into the next scene, and fades after
// kShowSeconds. It is shown once a run: the terminal has the details, and a banner at every
// failed save would be noise over the game.
#pragma once

#include <string>

namespace SaveNotice {

constexpr float kShowSeconds = 8.f;
constexpr const char* kText = "progress is not being saved";

// Starts watching the store (a timer every frame); the app's reset ends it.
void install();

// What the banner says for `reason`: "The save folder cannot be written: progress is not being
// saved".
std::string textFor(const std::string& reason);

} // namespace SaveNotice
