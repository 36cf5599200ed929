/*
 * Defines the battle's shared variables and the function that lets go of them between set-ups.
 * Arrays carry a reference that has to be given back, while scene and node pointers are merely
 * nulled. Plain values such as visibleSize, mapType and upgradePannelTime pass through
 * releaseBattleState() unchanged.
 */
#include "game/battle/BattleGlobals.h"

#include "game/objects/BulletObject.h"
#include "game/objects/EffectObject.h"
#include "game/objects/EnemyTankObject.h"
#include "game/objects/GroundObject.h"
#include "game/objects/HouseObject.h"
#include "game/objects/TankHenji.h"
#include "game/objects/TankObject.h"
#include "game/objects/ToolsForTank.h"
#include "game/widgets/ProgressView.h"
#include "game/widgets/ScoreListObject.h"

engine::Scene* gameScene = nullptr;
TankObject* tankHero = nullptr;
engine::Size visibleSize;

// The arrays start null and are null again after releaseBattleState(), so a reader has to test the
// pointer before asking for a count or an element.
engine::RefArray<GroundObject>* groundList = nullptr;
engine::RefArray<HouseObject>* houseListPool = nullptr;
engine::RefArray<GroundObject>* grassList = nullptr;
engine::RefArray<ToolsForTank>* toolsList = nullptr;
engine::RefArray<EnemyTankObject>* enemyList = nullptr;
engine::RefArray<BulletObject>* bulletList = nullptr;
engine::RefArray<TankHenji>* henJiList = nullptr;
engine::RefArray<EffectObject>* effectList = nullptr;
engine::RefArray<ScoreListObject>* scoreList = nullptr;
engine::RefArray<engine::Node>* pannelToolIconList = nullptr;
engine::RefArray<engine::Node>* newToolListPool = nullptr;

float offSetX = 0.f;
float offSetY = 0.f;
float groundWidth = 0.f;
float groundHeight = 0.f;
int addTankCheYinCount = 0;
int addTankCheYinRate = 2;
int mapType = 1;
bool isplaySound = true;
int upgradePannelTime = 0;
int touchRightRocker_ID = 0;

engine::Sprite* tankSight = nullptr;
engine::Sprite* level_icon = nullptr;
engine::Label* label_level = nullptr;
ProgressView* level_pProgressView = nullptr;
engine::Sprite* exit_btn = nullptr;
engine::Sprite* loading_Bg = nullptr;
engine::Sprite* loading_Sprite = nullptr;
engine::Sprite* gameEndBg = nullptr;
engine::Button* btn_home = nullptr;
engine::Button* btn_retry = nullptr;
engine::Sprite* upgradePannelBg = nullptr;

namespace {
// Takes the pointer by reference so that the global itself ends up null: a second call then skips
// the release, and one reference is never given back twice.
template <class T> void dropArray(engine::RefArray<T>*& slot) {
    if (slot)
        slot->release();
    slot = nullptr;
}
} // namespace

void releaseBattleState() {
    dropArray(groundList);
    dropArray(houseListPool);
    dropArray(grassList);
    dropArray(toolsList);
    dropArray(enemyList);
    dropArray(bulletList);
    dropArray(henJiList);
    dropArray(effectList);
    dropArray(scoreList);
    dropArray(pannelToolIconList);
    dropArray(newToolListPool);
    // With this null, BattleProbe finds no running battle, because it compares the running scene
    // with this pointer.
    gameScene = nullptr;
    tankHero = nullptr;
    tankSight = level_icon = exit_btn = loading_Bg = loading_Sprite = nullptr;
    gameEndBg = upgradePannelBg = nullptr;
    label_level = nullptr;
    level_pProgressView = nullptr;
    btn_home = btn_retry = nullptr;
}
