/*
 * Calls the hero's firing step by hand and checks when a volley leaves, where its bullets start,
 * how they fly and which tank types may shoot. The step reads fireStickActive, the stick's touch
 * point and the hero's fireCounter, and puts its bullets on the global bulletList. FiringBench
 * empties that list and sets the counter to 0, which means ready, so the first call with the stick
 * held fires. Bullets are not moved here, so the tests see them as they were created.
 */
#include "tests/game/battle/BattleFixture.h"

#include "game/objects/BulletObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using engine::Vec2;

namespace {
// Sprite rotation runs clockwise in degrees, hence the minus: 30 gives about (0.87, -0.5), down to
// the right, and -90 gives (0, 1), straight up.
Vec2 dirOf(float degrees) {
    const float a = -degrees * 3.14159265f / 180.f;
    return Vec2(std::cos(a), std::sin(a));
}

struct Shot {
    Vec2 at, velocity;
    float rotation;
};

// A battle whose loop is not running: the steps are called by hand.
struct FiringBench {
    BattleFixture battle{1};
    // Needs battle to be built first, so the order of these two members matters.
    GameScene* layer = battle.build();
    FiringBench() {
        bulletList->removeAllObjects();
        tankHero->fireCounter = 0;
        tankHero->fireInterval = 25;
    }
    std::vector<Shot> shots() const {
        std::vector<Shot> out;
        for (BulletObject* b : *bulletList)
            out.push_back(
                {b->sprite->getPosition(), {b->velocityX, b->velocityY}, b->sprite->getRotation()});
        return out;
    }
};
} // namespace

TEST(GameSceneFiring, CadenceFiresWhenReadyAndRestartsAtTwo) {
    struct Case {
        int interval;
        int frames;
        int volleys;
    };
    // A volley leaves on the first frame and sets the counter to 2, so the next follows interval -
    // 1 frames later. At 25 that is frames 1, 25 and 49: 24 frames hold one volley, 25 two and 49
    // three. At 1 and 2 each frame fires.
    for (const Case c :
         {Case{25, 49, 3}, Case{25, 24, 1}, Case{25, 25, 2}, Case{1, 10, 10}, Case{2, 10, 10}}) {
        SCOPED_TRACE(c.interval);
        FiringBench bench;
        tankHero->fireInterval = c.interval;
        bench.layer->fireStickActive = true;
        for (int i = 0; i < c.frames; ++i)
            bench.layer->fireHeroVolley();
        EXPECT_EQ(int(bulletList->count()), c.volleys * tankHero->bulletsPerShot);
    }
}

TEST(GameSceneFiring, ATapOfOneFrameFiresOnceWhenReadyAndNeverWhenNot) {
    FiringBench bench;
    tankHero->fireCounter = -1; // a fresh hero: ready from the second frame
    bench.layer->fireHeroVolley();
    EXPECT_EQ(tankHero->fireCounter, 0);
    for (int i = 0; i < 30; ++i)
        bench.layer->fireHeroVolley(); // ready but the stick is not held: stays ready
    EXPECT_TRUE(bulletList->empty());
    EXPECT_EQ(tankHero->fireCounter, 0);
    bench.layer->fireStickActive = true;
    bench.layer->fireHeroVolley();
    bench.layer->fireStickActive = false;
    EXPECT_EQ(bulletList->count(), 1u);
    // The counter restarts at 2, not at 1, which is why the gap is one frame shorter than the
    // interval.
    EXPECT_EQ(tankHero->fireCounter, 2);
    bench.layer->fireStickActive = true;
    bench.layer->fireHeroVolley(); // not ready yet
    EXPECT_EQ(bulletList->count(), 1u);
}

TEST(GameSceneFiring, VolleyPatternsByBulletsPerShot) {
    // Read before this test builds a battle, so the height can still be 0; 640 then stands in and
    // has to match the height the build sets.
    const float H = visibleSize.height == 0 ? 640.f : visibleSize.height;
    const float r = 30.f;
    // Stick and barrel point different ways on purpose, so a bullet that follows the wrong one is
    // noticed.
    const Vec2 u(0, 1); // the stick points straight up, the barrel 30 degrees below right
    struct Case {
        int bullets;
        // Both lists are indices, one entry per bullet in order of creation: where picks from
        // points and velocity from speeds below. For two bullets, {1, 2} and {0, 0} mean a start
        // left and right of the barrel and a flight along the stick.
        std::vector<int> where;    // 0 M, 1 L, 2 R
        std::vector<int> velocity; // 0 Vs, 1 Vb, 2 VL, 3 VR
        std::vector<float> turn;
    };
    // One and two bullets fly along the stick; from three on they follow the barrel, with the
    // outer pair turned 10 degrees to either side. Eight has no pattern of its own and fires as
    // three.
    const std::vector<Case> cases = {
        {1, {0}, {0}, {0}},
        {2, {1, 2}, {0, 0}, {0, 0}},
        {3, {0, 1, 2}, {1, 2, 3}, {0, -10, 10}},
        {4, {1, 2, 1, 2}, {1, 1, 2, 3}, {0, 0, -10, 10}},
        {5, {0, 1, 2, 0, 0}, {1, 1, 1, 2, 3}, {0, 0, 0, -10, 10}},
        {8, {0, 1, 2}, {1, 2, 3}, {0, -10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bullets);
        FiringBench bench;
        tankHero->bulletsPerShot = c.bullets;
        tankHero->turretSprite->setRotation(r);
        // The length of 50 must not matter: the expected speeds are built on the unit vector, 0.05
        // H a frame, or 32 at a height of 640.
        bench.layer->fireRocker->rockerTouchPoint = bench.layer->fireRocker->rockerCenter + u * 50;
        bench.layer->fireStickActive = true;
        bench.layer->fireHeroVolley();
        const Vec2 body = tankHero->bodySprite->getPosition();
        const Vec2 turret = tankHero->turretSprite->getPosition();
        const Vec2 points[3] = {body + u * (0.1f * H), turret + dirOf(r - 10) * (0.1f * H),
                                turret + dirOf(r + 10) * (0.1f * H)};
        const Vec2 speeds[4] = {u * (0.05f * H), dirOf(r) * (0.05f * H),
                                dirOf(r - 10) * (0.05f * H), dirOf(r + 10) * (0.05f * H)};
        const auto shots = bench.shots();
        // An assertion, because the loop below indexes the case's lists by shot.
        ASSERT_EQ(shots.size(), c.where.size());
        for (size_t i = 0; i < shots.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(shots[i].at.x, points[c.where[i]].x, 1e-3);
            EXPECT_NEAR(shots[i].at.y, points[c.where[i]].y, 1e-3);
            EXPECT_NEAR(shots[i].velocity.x, speeds[c.velocity[i]].x, 1e-3);
            EXPECT_NEAR(shots[i].velocity.y, speeds[c.velocity[i]].y, 1e-3);
            // The image is turned by the barrel even where the bullet flies along the stick: a
            // single shot goes straight up but is drawn at 30 degrees.
            EXPECT_FLOAT_EQ(shots[i].rotation, r + c.turn[i]);
        }
        for (BulletObject* b : *bulletList) {
            EXPECT_FALSE(b->isEnemyBullet);
            EXPECT_EQ(b->shooterId, tankHero->tankId);
            EXPECT_EQ(b->getLocalZOrder(), 0);
        }
    }
}

TEST(GameSceneFiring, AStickWithoutDirectionShootsAlongTheBarrel) {
    FiringBench bench;
    tankHero->turretSprite->setRotation(-90);
    // A touch on the centre gives a zero offset, which has no direction to normalise. The barrel's
    // heading is taken instead, at -90 straight up, with full speed.
    bench.layer->fireRocker->rockerTouchPoint = bench.layer->fireRocker->rockerCenter;
    bench.layer->fireStickActive = true;
    bench.layer->fireHeroVolley();
    ASSERT_EQ(bulletList->count(), 1u);
    const BulletObject* b = bulletList->objectAtIndex(0);
    EXPECT_NEAR(b->velocityX, 0.f, 1e-3);
    EXPECT_NEAR(b->velocityY, 0.05f * visibleSize.height, 1e-3);
}

TEST(GameSceneFiring, BulletImagesOnlyForTypesOneToSixAndShotSoundsByType) {
    // 0 and 7 lie just outside the valid range; 1 and 6 are its ends.
    for (int type : {0, 1, 4, 6, 7}) {
        SCOPED_TRACE(type);
        FiringBench bench;
        // Sounds recorded before the volley would be counted with it.
        bench.battle.driver().audio().clear();
        tankHero->tankBaseType = type;
        bench.layer->fireStickActive = true;
        bench.layer->fireHeroVolley();
        const bool valid = type >= 1 && type <= 6;
        EXPECT_EQ(bulletList->count(), valid ? size_t(tankHero->bulletsPerShot) : 0u);
        int shotSounds = 0;
        for (const auto& e : bench.battle.driver().audio().events())
            shotSounds += e.file.find("shot_") != std::string::npos;
        // Without content files nothing resolves, so a missing sound plays nothing; with them the
        // type's sound plays once.
        EXPECT_LE(shotSounds, valid ? 1 : 0);
        // The bots' bullets obey the same range of types: one more bullet for a valid type, still
        // none for 0 and 7.
        bench.layer->addEnemyTankBullet(0, 0, 1, 1, type, 5, 0, 3);
        EXPECT_EQ(bulletList->count(), valid ? size_t(tankHero->bulletsPerShot) + 1 : 0u);
    }
}
