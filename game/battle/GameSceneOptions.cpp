// The player's options inside a battle: the options panel from the pause panel, the colour
// markings on the tanks and score rows, and the pause that holds the battle when the window or
// tab loses focus.
#include "game/battle/BattleGlobals.h"
#include "game/battle/GameScene.h"

#include "engine/core/App.h"

#include "game/objects/EnemyTankObject.h"
#include "game/objects/TankObject.h"
#include "game/state/DateSave.h"
#include "game/widgets/ColourMarks.h"
#include "game/widgets/HRocker.h"
#include "game/widgets/OptionsPanel.h"
#include "game/widgets/ScoreListObject.h"

using namespace engine;

namespace {
// Above the result panel (666888).
constexpr int kOptionsPanelZ = 700000;
// In a score row's strip: between the rank and the name.
constexpr float kRowMarkX = 72.f;
constexpr float kRowMarkSize = 22.f;

GameScene* runningBattle() {
    Scene* running = App::instance().getRunningScene();
    if (!running || running != gameScene)
        return nullptr;
    for (Node* child : running->getChildren())
        if (auto* battle = dynamic_cast<GameScene*>(child))
            return battle;
    return nullptr;
}
} // namespace

void GameScene::openOptions() {
    OptionsPanel::open(this, kOptionsPanelZ, [this] {
        refreshColourMarks();
        placeJoysticks();
    });
}

// A left-handed player drives with the right thumb: the sticks trade places, nothing else.
float GameScene::driveStickX() const {
    return (DateSave::isLeftHanded ? 0.8f : 0.2f) * visibleSize.width;
}

float GameScene::fireStickX() const {
    return (DateSave::isLeftHanded ? 0.2f : 0.8f) * visibleSize.width;
}

void GameScene::placeJoysticks() {
    const float y = 0.3f * visibleSize.height;
    // Only a stick that changes sides lets go of its finger.
    if (moveRocker && moveRocker->rockerCenter.x != driveStickX())
        moveRocker->setRockerCenter(Vec2(driveStickX(), y));
    if (fireRocker && fireRocker->rockerCenter.x != fireStickX()) {
        fireRocker->setRockerCenter(Vec2(fireStickX(), y));
        fireStickActive = false;
        touchRightRocker_ID = 0;
    }
}

void GameScene::refreshColourMarks() {
    const bool on = DateSave::isColorMarks;
    auto colourOf = [](int tankId) {
        if (tankHero && tankHero->tankId == tankId)
            return DateSave::tankColorType;
        for (EnemyTankObject* bot : *enemyList)
            if (bot->tankId == tankId)
                return bot->colorType;
        return 0;
    };
    if (tankHero)
        colourmarks::setTankMark(tankHero->turretSprite, DateSave::tankColorType, on);
    for (EnemyTankObject* bot : *enemyList)
        colourmarks::setTankMark(bot->turretSprite, bot->colorType, on);
    for (ScoreListObject* row : *scoreList) {
        const int colour = colourOf(row->tankId);
        const float midY = 0.5f * row->rowSprite->getContentSize().height;
        colourmarks::setMark(row->rowSprite, colour, on && colour > 0, Vec2(kRowMarkX, midY),
                             kRowMarkSize, true);
    }
}

void GameScene::pauseForFocusLoss() {
    if (!DateSave::isPauseOnFocusLoss)
        return;
    if (GameScene* battle = runningBattle())
        battle->holdForFocusLoss();
}

void GameScene::holdForFocusLoss() {
    // Only a battle under way pauses: not one still loading, nor one already lost.
    if (!isUpdateScheduled() || heroDefeated || App::instance().isInTransition())
        return;
    addPasueUi();
    App::instance().setHeld(true);
    if (resumeButton || !gameEndBg)
        return;
    const Size bg = gameEndBg->getContentSize();
    resumeButton = Button::create("btn_game_resume.png");
    resumeButton->setPosition(0.5f * bg.width, 0.375f * bg.height);
    resumeButton->addTouchEventListener([this](Ref*, TouchEventType type) {
        if (type == TouchEventType::ENDED)
            resumeFromHold();
    });
    gameEndBg->addChild(resumeButton);
}

void GameScene::resumeFromHold() {
    App::instance().setHeld(false);
    if (OptionsPanel* panel = OptionsPanel::current())
        panel->close();
    // The panel the focus pause opened goes with the pause: the battle is back as it was.
    if (gameEndBg && !heroDefeated) {
        gameEndBg->removeFromParent();
        gameEndBg = nullptr;
        btn_home = btn_retry = nullptr;
        optionsButton = resumeButton = nullptr;
    }
}
