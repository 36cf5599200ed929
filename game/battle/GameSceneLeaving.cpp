// Leaving a match through the result panel: the match is banked into the saved state, then the
// front page or a new battle comes in through the radial wipe.
#include "game/battle/BattleGlobals.h"
#include "game/battle/GameScene.h"

#include "engine/audio/Audio.h"

#include "game/app/SceneFlow.h"
#include "game/objects/TankObject.h"
#include "game/state/DateSave.h"

using namespace engine;

void GameScene::bankMatch() {
    DateSave::bankMatch(tankHero->score, matchCoins);
}

// True when this release leaves the match. A match is banked once, whatever buttons of however
// many panels are pressed and however fast: later presses do nothing.
bool GameScene::leaveMatchOnce(TouchEventType type) {
    if (type != TouchEventType::ENDED || matchBanked)
        return false;
    matchBanked = true;
    bankMatch();
    // The old battle stays on screen during the 1 s wipe; its loop must not go on driving the
    // shared battle state that the next battle is already filling, nor its engine noise.
    unscheduleUpdate();
    Audio::instance().stopBackgroundMusic(false);
    return true;
}

void GameScene::btnGameHomeCallback(Ref*, TouchEventType type, Node*) {
    if (leaveMatchOnce(type))
        goToFrontPage();
}

void GameScene::btnGameRetryCallback(Ref*, TouchEventType type, Node*) {
    if (leaveMatchOnce(type))
        restartBattle();
}
