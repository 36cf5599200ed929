// The battle as a shell sees it: plain values read from the running battle, never a pointer into
// it. The desktop runner, its pilot, the soak, the benchmarks and the browser shell read the game
// only through this view and the game/app entry points; nothing here changes the battle.
//
// Positions are screen positions in design points (the 960 x 640 design space, y up), the same
// space touches are delivered in. Every reader is cheap enough to call once a frame.
//
// "The running battle" is the battle layer of the running scene when that scene is a battle;
// there is none on the front page and during the transitions into and out of a battle.
#pragma once

#include "engine/core/Types.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace BattleProbe {

// Where the two on-screen joysticks are, for a shell that turns keys and gamepads into fingers.
struct StickLayout {
    engine::Vec2 driveCentre;
    engine::Vec2 fireCentre;
    float radius = 0;
    // The hero's screen position: pointer aiming points from here.
    engine::Vec2 aimOrigin;
    // The pause button, when the battle has one.
    std::optional<engine::Vec2> pausePoint;
};

// The joysticks of the running battle, once its loading overlay is gone and the hero exists;
// nullopt otherwise (the sticks take no touches until then).
std::optional<StickLayout> sticks();

// Whether a press at `point` starts on the bare field of the running battle: the battle is live
// (no loading overlay, no scene transition), no result or pause panel is open, and the point is
// on none of the things the battle answers (either joystick, the pause sprite, the upgrade
// panel). A desktop shell aims and fires with such a press of the left mouse button.
bool onBareField(engine::Vec2 point);

// The battle's numbers, for summaries and benchmarks. All zero (level 1) without a running
// battle or before the hero exists.
struct Numbers {
    bool inBattle = false;
    // The loading overlay is gone and the battle's frame loop runs.
    bool live = false;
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
    // The hero's own shells among the bullets in flight.
    int heroBullets = 0;
    // Level-ups whose upgrade panel has not been shown yet.
    int upgradePanelsOwed = 0;
    // The battle's scroll offset: it follows the hero across the field, so together with the
    // hero's screen position it tells how far the hero drove.
    engine::Vec2 camera;
};
Numbers numbers();

// How many objects each battle array holds, read whether or not a battle runs (the arrays
// outlive a battle until the next one is set up): the soak bounds them to catch leaks.
struct ArraySizes {
    size_t bots = 0, bullets = 0, pickups = 0, marks = 0, effects = 0;
    size_t ground = 0, houses = 0, grass = 0;
    size_t scoreRows = 0, panelIcons = 0, newToolPool = 0;
};
ArraySizes arraySizes();

// A tank as the pilot sees it.
struct Tank {
    int id = 0;
    // False while the tank has no body on the field yet; `at` is meaningless then.
    bool onField = false;
    engine::Vec2 at;
    bool destroyed = false;
    bool inGrass = false;
    float life = 0, maxLife = 0;
};

enum class PickupKind { EXPERIENCE_STONE, REPAIR_BOX, OTHER };

struct Pickup {
    PickupKind kind = PickupKind::OTHER;
    // A collected pickup is hidden until it comes back.
    bool taken = false;
    engine::Vec2 at;
};

// The level-up panel with its three reels.
struct UpgradePanel {
    // The panel's icons are up (from the first reel spin until an icon is chosen).
    bool open = false;
    // The last reel's speed in design points a frame; the panel takes taps once it is slow.
    float lastReelSpeed = 0;
    // Every icon still on the panel, in the panel's order. Once the reels stop only the main
    // icon of each reel is left.
    std::vector<engine::Vec2> icons;
};

// The end-of-match panel's buttons, once the hero is defeated and no scene transition runs.
struct ResultPanel {
    std::optional<engine::Vec2> retry;
    std::optional<engine::Vec2> home;
};

// Everything a pilot looks at in one frame.
struct Field {
    // Identifies the running battle: equal from frame to frame of one battle, different for the
    // next one; null without a running battle. Only for comparing, never to be dereferenced.
    const void* battle = nullptr;
    bool heroDefeated = false;
    // The hero, once its body is on the field.
    std::optional<Tank> hero;
    // Every bot of the battle, in the battle's order (including ones not on the field yet).
    std::vector<Tank> bots;
    // The pickups that are on the field (collected ones too, marked taken).
    std::vector<Pickup> pickups;
    // The centre of each grass patch on the field.
    std::vector<engine::Vec2> grass;
    UpgradePanel upgradePanel;
    ResultPanel resultPanel;
};
// The running battle's field; an empty Field (battle null) without one.
Field field();

// FNV-1a over everything that moves in a battle (camera, hero, bots, bullets, pickups), each
// value hashed by its own bytes, never a struct's padding; 0 without a running battle or before
// the hero exists. Equal for two runs that played the same: replays check it frame by frame.
uint64_t stateHash();

} // namespace BattleProbe
