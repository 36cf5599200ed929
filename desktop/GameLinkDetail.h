// Shared by the desktop's game readers: finding the running battle.
#pragma once

class GameScene;

namespace desktop {

// The battle layer of the running scene, when the running scene is a battle; null otherwise
// (also during the transitions into and out of it).
GameScene* runningBattle();

} // namespace desktop
