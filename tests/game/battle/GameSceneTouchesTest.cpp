/*
 * Sends finger touches into a battle and checks what the scene makes of them: who holds the fire
 * knob, when touches begin to count, and how many panels the pause sprite opens. A fixture sets
 * the battle up, its driver sends touches with a finger id, and the scene's fields and some
 * globals are read back. After build() touches are not yet heard; after start() they are.
 */
#include "tests/game/battle/BattleFixture.h"

#include <gtest/gtest.h>

using engine::Vec2;

TEST(GameSceneTouches, FireKnobClaimIsSetAtTouchDownAndClearedOnlyByThatFinger) {
    BattleFixture battle(1);
    GameScene* layer = battle.start();
    auto& touch = battle.driver();
    const Vec2 knob = layer->fireRocker->rockerKnob->getPosition();
    touch.touchBegan(4, knob);
    EXPECT_TRUE(layer->fireStickActive);
    EXPECT_EQ(touchRightRocker_ID, 4);
    // Finger 5 lands away from the knob, so its release must leave finger 4's claim alone.
    touch.touchBegan(5, Vec2(10, 600));
    touch.touchEnded(5, Vec2(10, 600));
    EXPECT_TRUE(layer->fireStickActive);
    touch.touchEnded(4, knob); // never dragged
    EXPECT_FALSE(layer->fireStickActive);
    // 0 means that no finger holds the knob, so the ids used here start above it.
    EXPECT_EQ(touchRightRocker_ID, 0);

    touch.touchBegan(6, knob);
    EXPECT_TRUE(layer->fireStickActive);
    touch.touchCancelled(6, knob);
    EXPECT_FALSE(layer->fireStickActive);
}

TEST(GameSceneTouches, ListenerIsInstalledOnlyWhenTheLoadingOverlayEnds) {
    BattleFixture battle(1);
    GameScene* layer = battle.build();
    battle.step(2);
    battle.driver().touchBegan(3, layer->fireRocker->rockerKnob->getPosition());
    EXPECT_FALSE(layer->fireStickActive);
    battle.driver().touchEnded(3, layer->fireRocker->rockerKnob->getPosition());
}

TEST(GameSceneTouches, PauseSpriteOpensOnePanelAndTheBattleGoesOn) {
    BattleFixture battle(1);
    GameScene* layer = battle.start();
    battle.driver().tap(exit_btn->getPosition(), 7);
    ASSERT_NE(gameEndBg, nullptr);
    // Kept to compare by address, since a second panel replacing the first would also be non-null.
    engine::Sprite* first = gameEndBg;
    // Tapping the pause sprite again (or Escape, which taps it) opens no second panel.
    battle.driver().tap(exit_btn->getPosition(), 8);
    EXPECT_EQ(gameEndBg, first);
    int panels = 0;
    for (engine::Node* child : layer->getChildren())
        panels += child->getLocalZOrder() == 666888;
    EXPECT_EQ(panels, 1);
    const int frames = layer->frameCount;
    battle.step(3);
    EXPECT_EQ(layer->frameCount, frames + 3);
    EXPECT_TRUE(layer->isUpdateScheduled());
}
