/*
 * Opens the upgrade panel, lets its three reels run down and checks which icons remain and what
 * choosing one costs. The skills come from the hero's upgrade pool, whose first three cards are
 * the ones the reels land on. The panel, its icon list and the count of panels still owed are
 * globals, so the helpers read them directly. That count must go up before a panel opens, because
 * a choice takes one off.
 */
#include "tests/game/battle/BattleFixture.h"

#include "game/objects/RandomDraw.h"
#include "game/objects/TankUpgradeObject.h"
#include "game/widgets/ProgressView.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Gives null while no icon has that name, so a test asserts on the first lookup before it reads
// tags.
engine::Node* mainIcon(const char* name) {
    for (engine::Node* icon : *pannelToolIconList)
        if (icon->getName() == name)
            return icon;
    return nullptr;
}

// Copies the skill numbers in pool order rather than the cards, so the list stays comparable after
// a card is spent.
std::vector<int> planSkills() {
    std::vector<int> skills;
    for (TankUpgradeObject* card : *tankHero->upgradePool)
        skills.push_back(card->skillType);
    return skills;
}

// Opens a panel and steps until all three reels rest.
void openAndSettle(BattleFixture& battle, GameScene* layer) {
    ++upgradePannelTime;
    layer->addUpgradePannel();
    // Rest means that reel 3 has started and has slowed to 1% of the visible height. The limit of
    // 200 steps turns a reel that never stops into a failed check instead of an endless loop.
    for (int i = 0;
         i < 200 && !(layer->reel3Spinning && layer->reel3Speed <= 0.01f * visibleSize.height); ++i)
        battle.step();
}
} // namespace

TEST(GameSceneUpgradePanel, ReelsLandOnThePlanAndChoosingReelTwoSpendsCardOne) {
    BattleFixture battle(12);
    GameScene* layer = battle.start();
    const std::vector<int> plan = planSkills();
    // Stops the test here if the pool is short, as plan[0] to plan[2] are read below.
    ASSERT_EQ(plan.size(), 16u);
    openAndSettle(battle, layer);
    battle.step(); // the icons listed before a reel's main icon go one frame after it rests
    ASSERT_NE(mainIcon("main1"), nullptr);
    EXPECT_EQ(mainIcon("main1")->getTag(), plan[0]);
    EXPECT_EQ(mainIcon("main2")->getTag(), plan[1]);
    EXPECT_EQ(mainIcon("main3")->getTag(), plan[2]);
    // Only the three resting main icons are left, each held in its window.
    EXPECT_EQ(pannelToolIconList->count(), 3u);
    EXPECT_FLOAT_EQ(mainIcon("main2")->getPositionY(), 0);

    engine::Node* pick = mainIcon("main2");
    const engine::Vec2 at = pick->getParent()->convertToWorldSpace(pick->getPosition());
    // Inside the 75 x 50 window (smaller with the panel where it is made smaller to fit).
    const float scale = upgradePannelBg->getScale();
    // 74 and 49 are one unit short of the limits 75 and 50, measured from the icon's position, so
    // this is a tap just inside a corner.
    battle.driver().tap(at + engine::Vec2(74, -49) * scale, 21);
    EXPECT_TRUE(pannelToolIconList->empty());
    EXPECT_EQ(upgradePannelBg, nullptr);
    EXPECT_EQ(upgradePannelTime, 0);
    std::vector<int> expected = plan;
    // Reel two showed plan[1], so that entry goes and the cards of reels one and three stay in
    // order.
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(planSkills(), expected);
    EXPECT_NE(layer->upgradeLabel, nullptr);
}

TEST(GameSceneUpgradePanel, TapsWhileReelThreeMovesChooseNothing) {
    BattleFixture battle(12);
    GameScene* layer = battle.start();
    ++upgradePannelTime;
    layer->addUpgradePannel();
    for (int i = 0; i < 60 && !layer->reel3Spinning; ++i)
        battle.step(); // the reels start 0.2 s apart
    ASSERT_TRUE(layer->reel3Spinning);
    // The reel must be faster than the rest limit, or the tap below would be a valid choice and
    // prove nothing.
    ASSERT_GT(layer->reel3Speed, 0.01f * visibleSize.height);
    engine::Node* icon = mainIcon("main1");
    const engine::Vec2 at = icon->getParent()->convertToWorldSpace(icon->getPosition());
    battle.driver().tap(at, 22);
    EXPECT_FALSE(pannelToolIconList->empty());
    EXPECT_EQ(upgradePannelTime, 1);
}

TEST(GameSceneUpgradePanel, RandomIconsStayBelowThePoolSize) {
    BattleFixture battle(12);
    GameScene* layer = battle.build();
    layer->add_new_upgrade_skill_list(true);
    EXPECT_EQ(newToolListPool->count(), 8u); // a fresh hero is below every cap
    tankHero->tankScale = 1.5f;
    tankHero->maxLife = 120;
    tankHero->bulletsPerShot = 5;
    layer->add_new_upgrade_skill_list(true);
    // The three values set above each take one skill out of the list: 8 - 3 = 5.
    EXPECT_EQ(newToolListPool->count(), 5u);
    // An empty (or one-entry) pool makes every random icon skill 1.
    tankHero->lifeRegen = 2;
    tankHero->lifePickupAmount = 50;
    tankHero->expBonus = 30;
    tankHero->hitRecoverRate = 0.5f;
    tankHero->moveSpeed = 100;
    // The five further values empty the list, 5 - 5 = 0, and clearing the hero's pool leaves no
    // planned cards either.
    tankHero->upgradePool->removeAllObjects();
    layer->addUpgradePannel();
    EXPECT_TRUE(newToolListPool->empty());
    for (engine::Node* icon : *pannelToolIconList) {
        // Tag 111 marks a cover, which carries no skill number.
        if (icon->getTag() != 111) {
            EXPECT_EQ(icon->getTag(), 1);
        }
    }
}

TEST(GameSceneUpgradePanel, AReelStartedSlowStopsAtOnceWithItsMainIcon) {
    BattleFixture battle(12);
    GameScene* layer = battle.build();
    layer->addUpgradePannel();
    layer->reel1Spinning = true;
    // A speed equal to the limit already counts as rest, so a single call stops the reel and drops
    // its other icons.
    layer->reel1Speed = 0.01f * visibleSize.height;
    layer->spinUpgradeReels();
    ASSERT_EQ(pannelToolIconList->count(), 1u);
    EXPECT_EQ(pannelToolIconList->objectAtIndex(0)->getName(), "main1");
    EXPECT_FLOAT_EQ(pannelToolIconList->objectAtIndex(0)->getPositionY(), 0);
}

TEST(GameSceneUpgradePanel, ChoosingACoverCostsTheUpgradeAndAQueuedOneOpensAtOnce) {
    BattleFixture battle(12);
    GameScene* layer = battle.build();
    upgradePannelTime = 2;
    layer->addUpgradePannel();
    engine::Node* cover = pannelToolIconList->objectAtIndex(0);
    ASSERT_EQ(cover->getTag(), 111);
    const float speed = tankHero->moveSpeed;
    layer->chooseUpgradeIcon(cover);
    EXPECT_EQ(upgradePannelTime, 1);
    // Move speed serves as a sample stat: a cover grants nothing, yet the count above still fell
    // from 2 to 1.
    EXPECT_FLOAT_EQ(tankHero->moveSpeed, speed);
    EXPECT_EQ(pannelToolIconList->count(), 4u); // the next panel's first reel
    EXPECT_NE(upgradePannelBg, nullptr);
}
