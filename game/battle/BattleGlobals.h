// The battle's process-wide state: the running battle scene, the hero, the object arrays, the
// camera offsets and the head-up display nodes.
//
// World positions are drawn at (world - offset): the camera, not the hero, moves. The arrays are
// strong holders of their elements; each battle set-up replaces them with new ones. Node pointers
// are plain: the scene graph owns those nodes.
#pragma once

#include "engine/core/Button.h"
#include "engine/core/Label.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Sprite.h"
#include "engine/core/Types.h"

class TankObject;
class GroundObject;
class HouseObject;
class ToolsForTank;
class EnemyTankObject;
class BulletObject;
class TankHenji;
class EffectObject;
class ScoreListObject;
class ProgressView;

extern engine::Scene* gameScene;
extern TankObject* tankHero;
extern engine::Size visibleSize;

extern engine::RefArray<GroundObject>* groundList;
extern engine::RefArray<HouseObject>* houseListPool;
extern engine::RefArray<GroundObject>* grassList;
extern engine::RefArray<ToolsForTank>* toolsList;
extern engine::RefArray<EnemyTankObject>* enemyList;
extern engine::RefArray<BulletObject>* bulletList;
extern engine::RefArray<TankHenji>* henJiList;
extern engine::RefArray<EffectObject>* effectList;
extern engine::RefArray<ScoreListObject>* scoreList;
extern engine::RefArray<engine::Node>* pannelToolIconList;
extern engine::RefArray<engine::Node>* newToolListPool;

// Camera offsets survive from one battle to the next.
extern float offSetX;
extern float offSetY;
extern float groundWidth;
extern float groundHeight;
// Frames driven since the program started; never reset.
extern int addTankCheYinCount;
extern int addTankCheYinRate;
extern int mapType;
extern bool isplaySound;
extern int upgradePannelTime;
extern int touchRightRocker_ID;

extern engine::Sprite* tankSight;
extern engine::Sprite* level_icon;
extern engine::Label* label_level;
extern ProgressView* level_pProgressView;
extern engine::Sprite* exit_btn;
extern engine::Sprite* loading_Bg;
extern engine::Sprite* loading_Sprite;
extern engine::Sprite* gameEndBg;
extern engine::Button* btn_home;
extern engine::Button* btn_retry;
extern engine::Sprite* upgradePannelBg;

// Gives `slot` a fresh empty array (retained), releasing the one it held.
template <class T> void replaceBattleArray(engine::RefArray<T>*& slot) {
    auto* fresh = new engine::RefArray<T>();
    if (slot)
        slot->release();
    slot = fresh;
}

// Releases the arrays and forgets every node pointer (tests tear a battle down with it; the
// camera offsets and the mark counter are kept, as between two battles).
void releaseBattleState();
