// What the desktop shell reads from the running game: where the joysticks are, the battle's
// numbers for the summary, and a hash of the battle state for replays.
#pragma once

#include "desktop/InputMapper.h"
#include "desktop/TouchFeed.h"

#include <cstdint>
#include <optional>
#include <string>

namespace desktop {

// The joysticks of the running battle, once its loading overlay is gone; nullopt otherwise.
std::optional<StickLayout> currentStickLayout();

struct BattleNumbers {
    bool inBattle = false;
    bool heroDefeated = false;
    int score = 0;
    int kills = 0;
    int coins = 0;
    int level = 1;
    int experience = 0;
    float life = 0, maxLife = 0;
    float attack = 0, defense = 0, moveSpeed = 0;
    int bulletsPerShot = 0, fireInterval = 0;
    int bots = 0, bullets = 0, pickups = 0, marks = 0, effects = 0;
    int upgradePanelsOwed = 0;
};
BattleNumbers currentBattleNumbers();

// FNV-1a over everything that moves in a battle (hero, camera, bots, bullets, pickups); 0 when
// no battle runs. Equal for two runs that played the same.
uint64_t battleStateHash();

// Presses the result panel's retry or home button as a finger would; false when none is shown.
bool pressResultButton(TouchFeed& feed, bool retry);

} // namespace desktop
