/*
 * Opens the pause and end panels on a battle layer and presses their buttons, checking what the
 * player sees, what is banked and which scene runs next. BattleFixture supplies the layer; the
 * tests then reach the panel through the globals gameEndBg, btn_home, btn_retry and exit_btn, so a
 * panel has to be opened before these are used. Score and match coins are set by hand ahead of the
 * step that reads them, be it opening the end panel or releasing a button.
 */
#include "tests/game/battle/BattleFixture.h"

#include "engine/core/Label.h"
#include "engine/core/Transition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Collects label strings in child order and skips children that are not labels, so comparing with
// a full list also pins the order of the lines. It reads gameEndBg, so a panel must be open.
std::vector<std::string> panelTexts() {
    std::vector<std::string> texts;
    for (engine::Node* child : gameEndBg->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child))
            texts.push_back(label->getString());
    return texts;
}
} // namespace

TEST(GameSceneOverlays, EndPanelShowsTheMatchAndAsksForAnAdFromAThousand) {
    struct Case {
        int score;
        int ads;
    };
    // The limit is tested from both sides: 999 is the last score without an ad request, 1000 the
    // first with one.
    for (const Case c : {Case{999, 0}, Case{1000, 1}, Case{5000, 1}}) {
        SCOPED_TRACE(c.score);
        BattleFixture battle(1);
        GameScene* layer = battle.build();
        tankHero->score = c.score;
        layer->addEndUi();
        EXPECT_EQ(battle.hostCalls("showAdGame"), c.ads);
        const std::vector<std::string> expected = {
            "GAME OVER!", "COIN : 0", "SCORE : " + std::to_string(c.score), "DESRORY TANK : 0"};
        EXPECT_EQ(panelTexts(), expected);
        EXPECT_EQ(btn_home->getParent(), gameEndBg);
        EXPECT_EQ(btn_retry->getParent(), gameEndBg);
        layer->addPasueUi();
        EXPECT_EQ(battle.hostCalls("showAdGame"), c.ads); // never for the pause panel
    }
}

TEST(GameSceneOverlays, TouchesOutsideTheButtonsReachTheBattleUnderThePanel) {
    BattleFixture battle(1);
    GameScene* layer = battle.start();
    layer->addPasueUi();
    // The knob lies under the open panel but away from its buttons, so the touch has to fall
    // through to the fire stick.
    const engine::Vec2 knob = layer->fireRocker->rockerKnob->getPosition();
    battle.driver().touchBegan(9, knob);
    EXPECT_TRUE(layer->fireStickActive);
    battle.driver().touchEnded(9, knob);
    battle.driver().tap(exit_btn->getPosition(), 10);
    // Each comparison adds 0 or 1, so the sum counts the children at the panel's z-order. The tap
    // on exit_btn must not stack a second panel.
    int panels = 0;
    for (engine::Node* child : layer->getChildren())
        panels += child->getLocalZOrder() == 666888;
    EXPECT_EQ(panels, 1);
}

// The battle runs on under the pause panel: when the hero falls there, the end panel with the
// final numbers takes the pause panel's place.
TEST(GameSceneOverlays, TheEndPanelReplacesAnOpenPausePanel) {
    BattleFixture battle(1);
    GameScene* layer = battle.start();
    layer->addPasueUi();
    // The score changes after the pause panel was opened, so reading 40 at the end shows that the
    // end panel was filled with current numbers.
    tankHero->score = 40;
    layer->addEndUi();
    int panels = 0;
    for (engine::Node* child : layer->getChildren())
        panels += child->getLocalZOrder() == 666888;
    EXPECT_EQ(panels, 1);
    ASSERT_NE(gameEndBg, nullptr);
    EXPECT_EQ(gameEndBg->getParent(), layer);
    EXPECT_EQ(btn_retry->getParent(), gameEndBg);
    EXPECT_EQ(panelTexts()[2], "SCORE : 40");
}

TEST(GameSceneLeaving, BankingFollowsTheEndOfMatchRule) {
    struct Case {
        int matchScore;
        int positionDrop;
        int lifetimeBefore;
        bool takesRowTen;
    };
    // Leaving with 5 points keeps position 500, while 10 and 19 both give 499. Row ten stands at
    // 863561: 863551 + 10 only ties it and changes nothing there, 863551 + 11 = 863562 beats it
    // and takes the row.
    for (const Case c : {Case{5, 0, 1, false}, Case{19, 1, 1, false}, Case{10, 1, 863551, false},
                         Case{11, 1, 863551, true}}) {
        SCOPED_TRACE(c.matchScore);
        BattleFixture battle(1, [&] {
            DateSave::player_Score = c.lifetimeBefore;
            DateSave::player_Position = 500;
            DateSave::coinNumber = 7;
            DateSave::leadboardScore_Position_10 = 863561 - 166; // drifts back to 863561
        });
        GameScene* layer = battle.start();
        tankHero->score = c.matchScore;
        layer->matchCoins = 4;
        // Read after start(), because the stored value has moved since the setup lambda wrote it.
        // The cases that leave row ten alone compare with this number.
        const int row10 = DateSave::leadboardScore_Position_10;
        layer->btnGameHomeCallback(nullptr, engine::TouchEventType::ENDED, btn_home);
        // Loading again makes the checks below look at saved data, so a change made in memory
        // alone would fail. For the coins, 7 before the match plus 4 from it give 11.
        DateSave::getData(); // what the settings file now holds
        EXPECT_EQ(DateSave::coinNumber, 11);
        EXPECT_EQ(DateSave::player_Score, c.lifetimeBefore + c.matchScore);
        if (c.takesRowTen) {
            EXPECT_EQ(DateSave::player_Position, 10);
            EXPECT_EQ(DateSave::leadboardScore_Position_10, c.lifetimeBefore + c.matchScore);
            EXPECT_EQ(DateSave::leadboardName_Position_10, DateSave::player_Name);
        } else {
            EXPECT_EQ(DateSave::player_Position, 500 - c.positionDrop);
            EXPECT_EQ(DateSave::leadboardScore_Position_10, row10);
        }
    }
}

TEST(GameSceneLeaving, OnlyAReleaseOnTheButtonLeavesAndAMatchIsBankedOnce) {
    BattleFixture battle(1, [] { DateSave::coinNumber = 0; });
    GameScene* layer = battle.start();
    layer->matchCoins = 6;
    layer->addPasueUi();
    // Kept so that the first panel's button can still be pressed after addPasueUi has run again.
    engine::Button* firstHome = btn_home;
    for (auto type : {engine::TouchEventType::BEGAN, engine::TouchEventType::MOVED,
                      engine::TouchEventType::CANCELED}) {
        firstHome->simulateEvent(type);
        btn_retry->simulateEvent(type);
    }
    EXPECT_EQ(DateSave::coinNumber, 0);
    EXPECT_FALSE(engine::App::instance().isInTransition());

    layer->addPasueUi(); // a second panel
    // Three releases arrive before the next frame, and one of them may bank: 0 + 6 gives 6, where
    // a second banking would show 12.
    firstHome->simulateEvent(engine::TouchEventType::ENDED);
    btn_retry->simulateEvent(engine::TouchEventType::ENDED);
    btn_home->simulateEvent(engine::TouchEventType::ENDED);
    EXPECT_EQ(DateSave::coinNumber, 6);
    battle.step(1);
    EXPECT_NE(dynamic_cast<engine::TransitionProgressRadialCW*>(battle.driver().runningScene()),
              nullptr);
    DateSave::getData();
    EXPECT_EQ(DateSave::coinNumber, 6);
}

TEST(GameSceneLeaving, RetryStartsANewBattleThroughTheWipe) {
    BattleFixture battle(1);
    GameScene* layer = battle.start();
    engine::Scene* old = gameScene;
    layer->addPasueUi();
    btn_retry->simulateEvent(engine::TouchEventType::ENDED);
    // The global already names the new scene when the release returns, before a frame of the wipe
    // has run.
    EXPECT_NE(gameScene, old);
    // The old battle is still drawn under the wipe but no longer plays.
    const int oldFrames = layer->frameCount;
    battle.step(10);
    EXPECT_EQ(layer->frameCount, oldFrames);
    // After 40 frames in all the wipe is over, and the running scene is the new battle itself
    // instead of the transition.
    battle.step(30);
    EXPECT_EQ(battle.driver().runningScene(), gameScene);
    GameScene* fresh = BattleFixture::battleLayerOf(gameScene);
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->matchBanked);
}
