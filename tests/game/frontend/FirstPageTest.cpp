#include "tests/game/frontend/FrontPageFixture.h"

#include "game/objects/TankObject.h"
#include "game/widgets/ProgressView.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The launch decodes the listed pictures while the window opens: one the page shows but the
// list misses is decoded on the player's wait again, one listed but not shown is wasted work.
// Only the tank on show (it depends on the save) may add small pictures of its own.
TEST(FirstPage, ThePicturesTheLaunchDecodesAheadAreTheOnesAFirstRunPageShows) {
    FrontPageFixture front;
    front.build();
    auto& cache = engine::TextureCache::instance();
    const std::vector<std::string>& listed = FirstPage::pictures();
    for (const std::string& name : listed)
        EXPECT_NE(cache.getTextureForKey(name), nullptr) << name << " is listed but not shown";
    constexpr int kSmall = 64 * 64;
    for (const std::string& name : engine::FileUtils::instance().foundLookups()) {
        const engine::Texture* t = cache.getTextureForKey(name);
        if (!t || t->isPlaceholder() || t->getPixelsWide() * t->getPixelsHigh() < kSmall)
            continue;
        EXPECT_TRUE(std::find(listed.begin(), listed.end(), name) != listed.end())
            << name << " is shown but not listed";
    }
}

TEST(FirstPage, ASavedBodyOpensWithItsTurretAndTheSavedColourOnShow) {
    FrontPageFixture front([] {
        DateSave::tankBaseType = 4;
        DateSave::tankTurretType = 5;
        DateSave::tankColorType = 3;
        DateSave::tankBase_4_State = 2;
        DateSave::tankBase_1_State = 2; // stale: body 1 is no longer the body in use
        DateSave::coinNumber = 1234567;
        DateSave::damonNumber = 42;
    });
    FirstPage* page = front.build();
    ASSERT_NE(page, nullptr);

    EXPECT_EQ(page->shownBaseType, 4);
    EXPECT_EQ(page->shownTurretType, 5);
    EXPECT_EQ(page->shownColorType, 3);
    ASSERT_NE(tankInFirst, nullptr);
    EXPECT_EQ(tankInFirst->getParent(), page->tankStage);
    EXPECT_EQ(tankInFirst->tankBaseType, 4);
    EXPECT_NE(tankInFirst->turretSprite->getTexture()->debugName().find("tank_canno_5_color_2.png"),
              std::string::npos);
    EXPECT_FALSE(tankInFirst->lifeBar->isVisible());

    // Body 4's display values, and both arrows usable whatever body is on show.
    EXPECT_EQ(page->attackValue, 50);
    EXPECT_EQ(page->defenceValue, 40);
    EXPECT_EQ(page->lifeValue, 50);
    EXPECT_EQ(page->speedValue, 50);
    EXPECT_FLOAT_EQ(property_2_pProgressView->getCurrentProgress(), 40.f);
    EXPECT_TRUE(page->leftArrowButton->isEnabled());
    EXPECT_TRUE(page->rightArrowButton->isEnabled());

    // The counters, and the stale in-use state demoted and saved at build.
    EXPECT_EQ(page->coinLabel->getString(), "1234567");
    EXPECT_EQ(page->diamondLabel->getString(), "42");
    EXPECT_EQ(DateSave::tankBase_1_State, 1);
    EXPECT_EQ(FrontPageFixture::storedInt("tankBase_1_State"), 1);
    EXPECT_EQ(FrontPageFixture::storedInt("tankBase_4_State"), 2);
}

TEST(FirstPage, TheTankOnShowTurnsFiveDegreesASecondOnItsHull) {
    FrontPageFixture front;
    front.build();
    TankObject* tank = tankInFirst;
    const float start = tank->bodySprite->getRotation();
    front.step(30);
    // 5000 degrees over 1000 s: 5 degrees each second.
    EXPECT_NEAR(tank->bodySprite->getRotation() - start, 5.f, 0.01f);
    EXPECT_FLOAT_EQ(tank->turretSprite->getRotation(), 0.f);
}

TEST(FirstPage, ACoinBalanceWithMoreDigitsGrowsToTheRightOfThePanel) {
    FrontPageFixture front([] { DateSave::coinNumber = 7; });
    FirstPage* page = front.build();
    const float left = page->coinLabel->getBoundingBox().minX();
    const engine::Vec2 panel = page->moneyPanel->getPosition();
    page->coinLabel->setString("7000000");
    EXPECT_FLOAT_EQ(page->coinLabel->getBoundingBox().minX(), left);
    EXPECT_EQ(page->moneyPanel->getPosition(), panel);
}

// The battle factory records what the store holds at the moment the battle is built.
int modeStoredWhenBattleWasBuilt = 0;
int battlesBuilt = 0;
engine::Scene* recordingBattle() {
    ++battlesBuilt;
    modeStoredWhenBattleWasBuilt = FrontPageFixture::storedInt("playModeChoosed");
    return engine::Scene::create();
}

TEST(FirstPage, TheStartButtonsSaveThePlayModeBeforeTheBattleIsBuilt) {
    struct Case {
        const char* name;
        engine::Button* FirstPage::*button;
        int savedBefore;
        int mode;
    };
    const Case cases[] = {
        {"offline", &FirstPage::offlineStartButton, 2, 1},
        {"online", &FirstPage::onlineStartButton, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrontPageFixture front([&] { DateSave::playModeChoosed = c.savedBefore; });
        FirstPage* page = front.build();
        setBattleFactory(&recordingBattle);
        battlesBuilt = 0;
        modeStoredWhenBattleWasBuilt = 0;

        engine::Button* start = page->*c.button;
        front.driver().touchBegan(0, FrontPageFixture::screenPosition(start));
        EXPECT_EQ(battlesBuilt, 0); // touch-ended only
        front.driver().touchEnded(0, FrontPageFixture::screenPosition(start));
        // Both buttons released before the next frame still start one battle.
        front.tap(page->onlineStartButton, 1);
        EXPECT_EQ(battlesBuilt, 1);
        EXPECT_EQ(modeStoredWhenBattleWasBuilt, c.mode);
        EXPECT_EQ(DateSave::playModeChoosed, c.mode);

        front.step();
        EXPECT_NE(dynamic_cast<engine::TransitionMoveInL*>(front.driver().runningScene()), nullptr);
    }
}

} // namespace
