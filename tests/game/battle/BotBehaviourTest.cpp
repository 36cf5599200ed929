// The bot behaviour step (its own file in the objects folder) exercised on a real battle field.
#include "tests/game/battle/BattleFixture.h"

#include "game/objects/FieldIndex.h"
#include "game/objects/HouseObject.h"
#include "game/objects/RandomDraw.h"
#include "game/objects/ToolsForTank.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Vec2;

namespace {
// The hero at the screen centre, the bot placed relative to it in screen points; no houses and
// no pickups unless a test adds them.
struct BehaviourBench {
    // Members are initialised in the order they are declared, so the battle must come first:
    // layer, bot, other and H all read what building it sets up.
    BattleFixture battle{5};
    // Built but not started: no frames are stepped, so the bot moves only when a test calls its
    // behaviour directly.
    GameScene* layer = battle.build();
    EnemyTankObject* bot = enemyList->objectAtIndex(0);
    EnemyTankObject* other = enemyList->objectAtIndex(1);
    engine::RefPtr<engine::RefArray<ToolsForTank>> tools{new engine::RefArray<ToolsForTank>()};
    engine::RefPtr<engine::RefArray<HouseObject>> houses{new engine::RefArray<HouseObject>()};
    // The unit for the distances in these tests, which are written as shares of this height.
    float H = enemyTankVisibleSize.height;
    BehaviourBench() {
        tools->release(); // RefPtr took its own reference
        houses->release();
        tankHero->inGrass = false;
    }
    Vec2 hero() const { return tankHero->bodySprite->getPosition(); }
    // Sets the sprites and the bot's own posX and posY together. Moving only the sprites would
    // leave the two positions disagreeing, and moved() compares posX and posY.
    void place(const Vec2& offset, float rotation) {
        bot->bodySprite->setPosition(hero() + offset);
        bot->turretSprite->setPosition(hero() + offset);
        bot->bodySprite->setRotation(rotation);
        bot->posX = bot->bodySprite->getPositionX();
        bot->posY = bot->bodySprite->getPositionY();
    }
    ToolsForTank* toolAt(const Vec2& at, bool taken = false) {
        auto* tool = ToolsForTank::create();
        // The last argument gives each pickup its own id, 500 for the first and 501 for the next,
        // so a test can tell which one the bot remembered.
        tool->initToolsObjectFirst(at.x, at.y, "tool_jingyan_1.png", 500 + int(tools->count()));
        tool->taken = taken;
        tools->addObject(tool);
        return tool;
    }
    tankparts::FieldIndex<HouseObject> houseIndex;
    // Brings the index up to date on every call, so houses added after the bench was built are
    // seen. The pointer refers to a member and is valid only as long as the bench.
    const tankparts::FieldIndex<HouseObject>* houseBoxes() {
        houseIndex.follow(*houses);
        return &houseIndex;
    }
    void stepHero() { bot->findPlayerTargetAndMove(tankHero, tools.get(), houseBoxes()); }
    // Exact comparison is intended: a bot that stands keeps the very same coordinates.
    bool moved(const Vec2& before) const { return bot->posX != before.x || bot->posY != before.y; }
};
} // namespace

TEST(BotBehaviour, DistanceBandsAgainstTheHero) {
    struct Case {
        float share;
        bool moves;
    };
    // Far moves, 0.5 H is near (no pickup: stands), 0.25 H and 0.2 H hold, closer circles.
    for (const Case c : {Case{0.5001f, true}, Case{0.5f, false}, Case{0.25f, false},
                         Case{0.2f, false}, Case{0.19f, true}}) {
        SCOPED_TRACE(c.share);
        BehaviourBench b;
        b.place(Vec2(-c.share * b.H, 0), 0);
        const Vec2 before(b.bot->posX, b.bot->posY);
        b.stepHero();
        EXPECT_EQ(b.moved(before), c.moves);
        // The distance is recorded in every band, also when the bot stands still.
        EXPECT_FLOAT_EQ(b.bot->targetDistance, c.share * b.H);
    }
}

TEST(BotBehaviour, AFarBotFivePastTheBearingTurnsThirtyFramesAtThreeItSnaps) {
    struct Case {
        float past;
        int counter;
        float rotation;
    };
    // At 5 degrees past the bearing the heading is kept and a turn of 30 frames begins. At 3 past,
    // or 40 short, the bot takes bearing 0 at once and starts no turn.
    for (const Case c : {Case{5, 30, 5}, Case{3, 0, 0}, Case{-40, 0, 0}}) {
        SCOPED_TRACE(c.past);
        BehaviourBench b;
        b.place(Vec2(-0.8f * b.H, 0), c.past); // the hero lies straight right: bearing 0
        b.stepHero();
        EXPECT_EQ(b.bot->turnCounter, c.counter);
        EXPECT_FLOAT_EQ(b.bot->bodySprite->getRotation(), c.rotation);
    }
    BehaviourBench b;
    b.place(Vec2(-0.8f * b.H, 0), 5);
    b.stepHero();
    for (int i = 0; i < 30; ++i)
        b.stepHero();
    EXPECT_EQ(b.bot->turnCounter, 0);
    // Each of the 30 frames takes off 2 degrees, so the turn runs on past the bearing and ends at
    // 5 - 60 = -55.
    EXPECT_FLOAT_EQ(b.bot->bodySprite->getRotation(), 5 - 60);
}

TEST(BotBehaviour, ALowLifeFarBotFacingTheHeroFlees) {
    BehaviourBench b;
    b.place(Vec2(-0.8f * b.H, 0), 0);
    b.bot->life = 14;
    b.stepHero();
    EXPECT_FLOAT_EQ(b.bot->bodySprite->getRotation(), 180);
    // The sign of the counter gives the direction of the turn. From -30 the rotation grows by 2
    // degrees a frame, so 30 frames lead from 180 to 240.
    EXPECT_EQ(b.bot->turnCounter, -30);
    for (int i = 0; i < 30; ++i)
        b.stepHero();
    EXPECT_FLOAT_EQ(b.bot->bodySprite->getRotation(), 240);
}

TEST(BotBehaviour, TheAimIsOffByUpToSixtyDegreesWhileTheHeroHidesInGrass) {
    for (bool hidden : {false, true}) {
        for (int trial = 0; trial < 40; ++trial) {
            BehaviourBench b;
            // Must follow the bench, whose constructor sets inGrass to false.
            tankHero->inGrass = hidden;
            b.place(Vec2(0, -0.8f * b.H), 0); // hero straight up: bearing -90
            b.bot->aimRequest = true;
            b.stepHero();
            EXPECT_FALSE(b.bot->aimRequest);
            // The true bearing is -90, so adding 90 leaves just the aiming error. It stays within
            // 0.7 degrees in the open, and hiding in grass widens that by 60.
            const float error = b.bot->turretSprite->getRotation() + 90;
            EXPECT_LE(std::fabs(error), hidden ? 60.7f + 1e-3f : 0.7f + 1e-3f);
        }
    }
}

TEST(BotBehaviour, MiddleBandRemembersThePickupAndChasesOnlyWithinHalfH) {
    BehaviourBench b;
    b.place(Vec2(-0.3f * b.H, 0), 0);
    const Vec2 self = b.bot->bodySprite->getPosition();
    b.toolAt(self + Vec2(0, 0.2f * b.H), /*taken=*/true);
    ToolsForTank* far = b.toolAt(self + Vec2(0, 0.55f * b.H));
    b.toolAt(self + Vec2(0, 0.1f * b.H)); // nearer but later in the list
    b.stepHero();
    // The first free pickup in list order wins, not the nearest: the one at 0.2 H is taken, the
    // one at 0.55 H comes next, and the one at 0.1 H is never reached. At 0.55 H it is remembered
    // but lies beyond the 0.5 H chase limit, so the bot stands.
    EXPECT_EQ(b.bot->targetPickupId, far->toolId);
    EXPECT_FALSE(b.bot->chasingPickup);
    EXPECT_FLOAT_EQ(b.bot->posX, self.x);

    BehaviourBench c;
    c.place(Vec2(-0.45f * c.H, 0), 0);
    // Exactly 0.5 H away, which still counts as within the chase limit.
    ToolsForTank* near = c.toolAt(c.bot->bodySprite->getPosition() + Vec2(0, 0.5f * c.H));
    c.stepHero();
    EXPECT_TRUE(c.bot->chasingPickup);
    EXPECT_EQ(c.bot->targetPickupId, near->toolId);
    EXPECT_FLOAT_EQ(c.bot->bodySprite->getRotation(), -90);
    const int steps = c.bot->stepCount;
    // At 0.9 H the bot would be in the far band and head for the hero, but a chase under way comes
    // first. The step count rising by one shows that it still drives.
    c.place(Vec2(0.9f * c.H, 0), -90); // whatever the hero does it keeps driving to it
    c.stepHero();
    EXPECT_EQ(c.bot->stepCount, steps + 1);
}

TEST(BotBehaviour, TouchingAHouseTurnsAwayForFiftyFrames) {
    BehaviourBench b;
    b.place(Vec2(-0.8f * b.H, 0), 0);
    auto* house = HouseObject::create();
    // Placed right on the bot, so that the two overlap on the first step.
    house->initHouseObjectFirst(b.bot->posX, b.bot->posY, "house6.png");
    b.houses->addObject(house);
    b.stepHero();
    EXPECT_EQ(b.bot->turnCounter, 50);
    // The heading jumps by 120 degrees at once, from 0 to -120, and the counter of 50 is set in
    // the same step.
    EXPECT_FLOAT_EQ(b.bot->bodySprite->getRotation(), -120);
}

TEST(BotBehaviour, AgainstABotTheMiddleBandStartsAtAFifthAndPicksAnyPickup) {
    BehaviourBench b;
    b.place(Vec2(-0.2f * b.H, 0), 0);
    // The other bot takes the hero's place, so the distance between the two bots is exactly 0.2 H.
    b.other->bodySprite->setPosition(b.hero());
    ToolsForTank* taken = b.toolAt(b.bot->bodySprite->getPosition() + Vec2(0, 0.3f * b.H), true);
    const Vec2 before(b.bot->posX, b.bot->posY);
    b.bot->findComputerTargetAndMove(b.other, b.tools.get(), b.houseBoxes());
    // Unlike against the hero, a taken pickup is accepted here. It lies 0.3 H away, within the
    // chase limit used against the hero, yet no chase begins.
    EXPECT_EQ(b.bot->targetPickupId, taken->toolId);
    EXPECT_TRUE(b.moved(before));
    EXPECT_FALSE(b.bot->chasingPickup);
    // The turret aims every step, without a request.
    EXPECT_LE(std::fabs(b.bot->turretSprite->getRotation()), 0.7f + 1e-3f);
}
