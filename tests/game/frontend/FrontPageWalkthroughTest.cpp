// The whole front end through touches only: a player buys body 2, puts it in use, picks a
// colour, plays an offline match, pauses it and goes home, and finds the match banked.
#include "tests/game/frontend/FrontPageFixture.h"

#include "game/battle/BattleGlobals.h"
#include "game/battle/GameScene.h"
#include "game/objects/TankObject.h"

#include <gtest/gtest.h>

namespace {

GameScene* battleIn(engine::Scene* scene) {
    if (!scene)
        return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<GameScene*>(child))
            return layer;
    return nullptr;
}

TEST(FrontPageWalkthrough, UnlockUseRecolourPlayOfflineAndComeHomeWithTheMatchBanked) {
    FrontPageFixture front([] { DateSave::coinNumber = 1500; });
    registerSceneFactories();
    runFirstScene();
    front.step();
    FirstPage* page = front.runningPage();
    ASSERT_NE(page, nullptr);
    // Held so that the page coming home cannot reuse the old page's address.
    engine::RefPtr<FirstPage> firstPage(page);

    front.tap(page->rightArrowButton);
    ASSERT_EQ(page->shownBaseType, 2);
    front.tap(page->unlockOrUseButton); // UNLOCK: 1000 coins
    EXPECT_EQ(FrontPageFixture::storedInt("coinNumber"), 500);
    EXPECT_EQ(FrontPageFixture::storedInt("tankBase_2_State"), 1);
    front.tap(page->unlockOrUseButton); // USE
    EXPECT_EQ(FrontPageFixture::storedInt("tankBaseType"), 2);
    EXPECT_EQ(FrontPageFixture::storedInt("tankTurretType"), 2);
    EXPECT_EQ(FrontPageFixture::storedInt("tankBase_1_State"), 1);
    front.tap(page->colorButton3);
    EXPECT_EQ(FrontPageFixture::storedInt("tankColorType"), 3);
    front.step();

    front.tap(page->offlineStartButton);
    EXPECT_EQ(FrontPageFixture::storedInt("playModeChoosed"), 1);
    GameScene* battle = nullptr;
    for (int frame = 0; frame < 200 && !(battle && battle->isUpdateScheduled()); ++frame) {
        front.step();
        battle = battleIn(front.driver().runningScene());
    }
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(battle->isUpdateScheduled());
    ASSERT_NE(tankHero, nullptr);
    EXPECT_EQ(tankHero->tankBaseType, 2);
    EXPECT_NE(tankHero->turretSprite->getTexture()->debugName().find("tank_canno_2_color_2.png"),
              std::string::npos);
    front.step(15);

    // Pause, then home from the pause panel.
    ASSERT_NE(exit_btn, nullptr);
    front.tap(exit_btn);
    ASSERT_NE(btn_home, nullptr);
    const int matchCoins = battle->matchCoins;
    const int score = tankHero->score;
    front.tap(btn_home);
    front.step(40);

    FirstPage* home = front.runningPage();
    ASSERT_NE(home, nullptr);
    EXPECT_NE(home, page);
    // Banked: the coins, the score, and the leaderboard drift of the match start now stored.
    EXPECT_EQ(FrontPageFixture::storedInt("coinNumber"), 500 + matchCoins);
    EXPECT_EQ(FrontPageFixture::storedInt("player_Score"), 1 + score);
    EXPECT_EQ(FrontPageFixture::storedInt("leadboardScore_Position_1"), 156898 + 166);
    // The new page shows the body and colour now in use.
    EXPECT_EQ(home->shownBaseType, 2);
    EXPECT_EQ(home->shownColorType, 3);
    EXPECT_FALSE(home->unlockOrUseButton->isVisible());
    EXPECT_EQ(home->coinLabel->getString(), std::to_string(500 + matchCoins));

    // Every file the pages and the match asked for is part of the game's content.
    for (const std::string& name : engine::FileUtils::instance().missingLookups())
        ADD_FAILURE() << "missing content: " << name;

    releaseBattleState();
}

} // namespace
