// The shells' view of the battle: what it reports with and without a battle, and that its hash
// sees every value a replay relies on.
#include "game/battle/BattleProbe.h"

#include "tests/game/battle/BattleFixture.h"

#include "game/objects/BulletObject.h"
#include "game/objects/GroundObject.h"
#include "game/objects/ToolsForTank.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A node's position is given in its parent's space, so the parent does the conversion. The node
// must have a parent.
engine::Vec2 screenOf(const engine::Node* node) {
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

// The small tolerance allows for float rounding when the two sides reach the same point through
// different conversions.
void expectNear(const engine::Vec2& a, const engine::Vec2& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

} // namespace

TEST(BattleProbe, ReportsNothingWithoutABattleAndNoSticksUnderTheLoadingOverlay) {
    // Constructing the fixture only prepares settings and saved state. No battle exists until
    // build or start is called.
    BattleFixture battle(1);
    EXPECT_FALSE(BattleProbe::sticks());
    EXPECT_FALSE(BattleProbe::numbers().inBattle);
    EXPECT_EQ(BattleProbe::numbers().level, 1);
    EXPECT_EQ(BattleProbe::field().battle, nullptr);
    // Zero is the hash for having no battle, which is why the replay test below also checks that
    // its reference is not zero.
    EXPECT_EQ(BattleProbe::stateHash(), 0u);

    GameScene* layer = battle.build();
    // build runs the scene without stepping a frame, so the loading overlay is still up. In this
    // state the probe reports a battle that is not yet live.
    ASSERT_FALSE(layer->isUpdateScheduled());
    EXPECT_FALSE(BattleProbe::sticks());
    EXPECT_TRUE(BattleProbe::numbers().inBattle);
    EXPECT_FALSE(BattleProbe::numbers().live);
    EXPECT_EQ(BattleProbe::field().battle, layer);
}

TEST(BattleProbe, SticksNumbersAndFieldMirrorTheLiveBattle) {
    BattleFixture battle(3);
    GameScene* layer = battle.start();
    battle.step(90);

    const auto sticks = BattleProbe::sticks();
    ASSERT_TRUE(sticks);
    expectNear(sticks->driveCentre, layer->moveRocker->rockerCenter);
    expectNear(sticks->fireCentre, layer->fireRocker->rockerCenter);
    EXPECT_EQ(sticks->radius, layer->moveRocker->rockerRadius);
    expectNear(sticks->aimOrigin, screenOf(tankHero->bodySprite));
    ASSERT_TRUE(sticks->pausePoint);
    expectNear(*sticks->pausePoint, screenOf(exit_btn));

    const BattleProbe::Numbers n = BattleProbe::numbers();
    EXPECT_TRUE(n.live);
    EXPECT_EQ(n.life, tankHero->life);
    EXPECT_EQ(n.level, tankHero->level);
    EXPECT_EQ(n.fireInterval, tankHero->fireInterval);
    EXPECT_EQ(n.bots, int(enemyList->count()));
    EXPECT_EQ(n.bullets, int(bulletList->count()));
    // The bullet list mixes both sides' shells. The probe gives the total and the hero's share
    // separately, so the share is counted here by hand.
    int heroShells = 0;
    for (const BulletObject* b : *bulletList)
        heroShells += !b->isEnemyBullet;
    EXPECT_EQ(n.heroBullets, heroShells);
    expectNear(n.camera, engine::Vec2(offSetX, offSetY));
    EXPECT_EQ(BattleProbe::arraySizes().grass, grassList->count());

    const BattleProbe::Field field = BattleProbe::field();
    ASSERT_TRUE(field.hero);
    expectNear(field.hero->at, screenOf(tankHero->bodySprite));
    ASSERT_EQ(field.bots.size(), enemyList->count());
    // Bots are compared index by index, so the field must keep the order of enemyList as well as
    // its length.
    for (size_t i = 0; i < field.bots.size(); ++i) {
        EXPECT_EQ(field.bots[i].id, enemyList->objectAtIndex(i)->tankId);
        expectNear(field.bots[i].at, screenOf(enemyList->objectAtIndex(i)->bodySprite));
    }
    size_t repairBoxes = 0;
    for (const ToolsForTank* t : *toolsList)
        repairBoxes += t->toolType == 5;
    size_t repairSeen = 0;
    for (const BattleProbe::Pickup& p : field.pickups)
        repairSeen += p.kind == BattleProbe::PickupKind::REPAIR_BOX;
    EXPECT_EQ(repairSeen, repairBoxes);
    EXPECT_EQ(field.grass.size(), grassList->count());
    EXPECT_FALSE(field.upgradePanel.open);
    EXPECT_FALSE(field.resultPanel.retry);
}

TEST(BattleProbe, TheUpgradePanelListsItsIconsInOrder) {
    BattleFixture battle(1);
    GameScene* layer = battle.start();
    // Opened directly, so the test need not play until the hero earns an upgrade.
    layer->addUpgradePannel();
    battle.step();
    const BattleProbe::UpgradePanel panel = BattleProbe::field().upgradePanel;
    ASSERT_TRUE(panel.open);
    EXPECT_EQ(panel.lastReelSpeed, layer->reel3Speed);
    // Asserted before the loop, which uses one index for both lists and would otherwise run past
    // the shorter one.
    ASSERT_EQ(panel.icons.size(), pannelToolIconList->count());
    for (size_t i = 0; i < panel.icons.size(); ++i)
        expectNear(panel.icons[i], screenOf(pannelToolIconList->objectAtIndex(i)));
}

// The end panel's node pointers outlive their battle: the next battle must not read them (under
// the sanitizers this fails as a use after free).
TEST(BattleProbe, TheResultPanelIsOnlyTheDefeatedHerosOwn) {
    BattleFixture battle(1);
    GameScene* first = battle.start();
    // Set by hand to get the defeat panel without playing to a loss.
    first->heroDefeated = true;
    first->addEndUi();
    BattleProbe::ResultPanel panel = BattleProbe::field().resultPanel;
    ASSERT_TRUE(panel.retry && panel.home);
    expectNear(*panel.retry, screenOf(btn_retry));
    expectNear(*panel.home, screenOf(btn_home));

    // Replaces the first battle while btn_retry and btn_home still hold its buttons. From here on
    // the pointer to the first layer must not be used.
    battle.build();
    battle.step(3);
    panel = BattleProbe::field().resultPanel;
    EXPECT_FALSE(panel.retry);
    EXPECT_FALSE(panel.home);
}

TEST(BattleProbe, TheStateHashRepeatsForOneSeedAndSeesEveryValueItCovers) {
    // Plays 120 frames with the pilot holding both sticks and hashes the result. The pilot acts
    // before each step, so its touches are already in place when that frame runs.
    auto play = [](BattleFixture& battle) {
        battle.start();
        ScriptedPilot pilot(battle.layer());
        for (int f = 0; f < 120; ++f) {
            pilot.fly();
            battle.step();
        }
        return BattleProbe::stateHash();
    };
    uint64_t again = 0, otherSeed = 0;
    {
        // The inner scope matters: hero, bots and bullets are globals, and the fixture's
        // destructor releases them and resets the app. Each battle has to be gone before the next
        // is built.
        BattleFixture battle(5);
        again = play(battle);
    }
    {
        BattleFixture battle(6);
        otherSeed = play(battle);
    }
    // This third run stays alive, because the changes below are made to its objects.
    BattleFixture battle(5);
    const uint64_t reference = play(battle);
    EXPECT_NE(reference, 0u);
    EXPECT_EQ(again, reference);
    EXPECT_NE(otherSeed, reference);
    // The cases below take element 0 of these lists, so an empty one has to stop the test here.
    ASSERT_FALSE(bulletList->empty());
    ASSERT_FALSE(toolsList->empty());

    // Each change moves one covered value: the hash must move at every step.
    GameScene* layer = battle.layer();
    // The lambdas copy these pointers. No frame is stepped from here to the end, so the objects
    // stay in place and only the listed changes can move the hash.
    EnemyTankObject* bot = enemyList->objectAtIndex(0);
    ToolsForTank* pickup = toolsList->objectAtIndex(0);
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The changes pile up and are never undone. Each hash is therefore compared with the one just
    // before it: the hero life case is measured against the state with the camera already moved,
    // not against the reference.
    const Case cases[] = {
        {"camera", [] { offSetX += 1; }},
        {"hero life", [] { tankHero->life -= 1; }},
        {"hero score", [] { tankHero->score += 1; }},
        {"hero experience", [] { tankHero->experience += 1; }},
        {"hero level", [] { tankHero->level += 1; }},
        {"hero body", [] { tankHero->bodySprite->setRotation(123); }},
        {"hero turret", [] { tankHero->turretSprite->setRotation(321); }},
        {"kills", [=] { ++layer->killCount; }},
        {"coins", [=] { ++layer->matchCoins; }},
        {"bot id", [=] { bot->tankId += 100; }},
        {"bot x", [=] { bot->posX += 1; }},
        {"bot y", [=] { bot->posY += 1; }},
        {"bot life", [=] { bot->life -= 1; }},
        {"bot score", [=] { bot->score += 1; }},
        {"bot level", [=] { bot->level += 1; }},
        {"bot body", [=] { bot->bodySprite->setRotation(77); }},
        {"bullet", [] { bulletList->objectAtIndex(0)->sprite->setPositionX(-5); }},
        {"pickup taken", [=] { pickup->taken = !pickup->taken; }},
        {"pickup x", [=] { pickup->worldX += 1; }},
        {"pickup y", [=] { pickup->worldY += 1; }},
    };
    uint64_t last = reference;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        const uint64_t now = BattleProbe::stateHash();
        EXPECT_NE(now, last);
        last = now;
    }
    // What it leaves out does not move it: the hero's defence is no part of the replayed state.
    tankHero->defense += 1;
    EXPECT_EQ(BattleProbe::stateHash(), last);
}
