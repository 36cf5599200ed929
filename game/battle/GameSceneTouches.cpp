// The battle's own touch handling, beside the joysticks' listeners: the fire-knob claim, the
// pause sprite and the upgrade-icon taps.
#include "game/battle/BattleGlobals.h"
#include "game/battle/GameScene.h"

#include "engine/core/App.h"

#include "game/widgets/HRocker.h"

#include <cmath>

using namespace engine;

namespace {
// An icon counts as hit within this window around its centre, even outside its image.
constexpr float kIconHitHalfWidth = 75.f;
constexpr float kIconHitHalfHeight = 50.f;
} // namespace

void GameScene::addGameSceneTouchListener() {
    auto* listener = TouchListenerAllAtOnce::create();
    listener->setEnabled(true);
    listener->onTouchesBegan = [this](const std::vector<Touch*>& t) { onBattleTouchesBegan(t); };
    listener->onTouchesMoved = [](const std::vector<Touch*>&) {};
    listener->onTouchesEnded = [this](const std::vector<Touch*>& t) { onBattleTouchesEnded(t); };
    listener->onTouchesCancelled = [this](const std::vector<Touch*>& t) {
        onBattleTouchesEnded(t);
    };
    App::instance().getTouchDispatcher().addListenerWithSceneGraphPriority(listener, this);
}

void GameScene::onBattleTouchesBegan(const std::vector<Touch*>& touches) {
    for (Touch* touch : touches) {
        const Vec2 location = touch->getLocation();
        if (fireRocker && fireRocker->rockerKnob->getBoundingBox().containsPoint(location)) {
            fireStickActive = true;
            touchRightRocker_ID = touch->getId();
        }
        if (exit_btn && exit_btn->getBoundingBox().containsPoint(location))
            addPasueUi();
        if (!pannelToolIconList)
            continue;
        // A panel made smaller for a narrow screen has smaller windows, so they never overlap.
        const float panelScale = upgradePannelBg ? upgradePannelBg->getScale() : 1.f;
        for (const RefPtr<Node>& icon : pannelToolIconList->snapshot()) {
            Node* parent = icon->getParent();
            const Vec2 onScreen =
                parent ? parent->convertToWorldSpace(icon->getPosition()) : icon->getPosition();
            if (std::fabs(location.x - onScreen.x) <= kIconHitHalfWidth * panelScale &&
                std::fabs(location.y - onScreen.y) <= kIconHitHalfHeight * panelScale &&
                upgradeIconsSelectable()) {
                chooseUpgradeIcon(icon.get());
                break;
            }
        }
    }
}

void GameScene::onBattleTouchesEnded(const std::vector<Touch*>& touches) {
    for (Touch* touch : touches) {
        if (touch->getId() == touchRightRocker_ID) {
            fireStickActive = false;
            touchRightRocker_ID = 0;
        }
    }
}

void GameScene::btnGamePasueCallback(Ref*, TouchEventType) {}
