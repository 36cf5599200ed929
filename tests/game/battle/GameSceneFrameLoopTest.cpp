#include "tests/game/battle/BattleFixture.h"

#include "engine/audio/Audio.h"
#include "engine/core/Action.h"
#include "engine/core/App.h"
#include "engine/core/Sprite.h"
#include "game/objects/TankHenji.h"
#include "game/widgets/ProgressView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

using engine::Vec2;

namespace {
// Deflects a stick as a drag would leave it, without touches.
void deflect(HRocker* stick, const Vec2& offset) {
    // All three values are needed: the touch point gives the direction, the angle (in radians,
    // counterclockwise) turns the tank, and a rockerDirection other than 0 says that the stick is
    // held.
    stick->rockerTouchPoint = stick->rockerCenter + offset;
    stick->rockerAngle = std::atan2(offset.y, offset.x);
    stick->rockerDirection = 1;
}
} // namespace

TEST(GameSceneFrameLoop, CameraStopsAtEachBoundInTurnWhileTheOtherAxisMoves) {
    BattleFixture battle(1);
    GameScene* layer = battle.start();
    // The bounds are not symmetric, so each side is written out.
    const float maxX = 8 * groundWidth - 110, maxY = 8 * groundHeight + 100;
    const float minX = -8 * groundWidth, minY = 250 - 8 * groundHeight;
    struct Case {
        Vec2 start, stick;
        float endX, endY;
    };
    // Each case starts 3 from the x bound and 40 from the y bound. The first step therefore clamps
    // x alone while y still has room, and the twenty that follow bring y to its bound too.
    for (const Case c : {Case{{maxX - 3, maxY - 40}, {1, 1}, maxX, maxY},
                         Case{{minX + 3, minY + 40}, {-1, -1}, minX, minY},
                         Case{{maxX - 3, minY + 40}, {1, -1}, maxX, minY}}) {
        offSetX = c.start.x;
        offSetY = c.start.y;
        deflect(layer->moveRocker, c.stick * 30.f);
        // Called by hand, driveHero has no frame before it that would set this flag from the
        // stick.
        layer->moveStickActive = true;
        layer->driveHero();
        EXPECT_FLOAT_EQ(offSetX, c.endX); // clamped at once
        EXPECT_NE(offSetY, c.start.y);    // the other axis still moves
        for (int i = 0; i < 20; ++i)
            layer->driveHero();
        EXPECT_FLOAT_EQ(offSetX, c.endX);
        EXPECT_FLOAT_EQ(offSetY, c.endY);
    }
}

TEST(GameSceneFrameLoop, FingerOnTheStickCentreNeitherMovesNorPoisonsTheCamera) {
    BattleFixture battle(1);
    GameScene* layer = battle.start();
    offSetX = 10;
    offSetY = 20;
    // The stick is held but its offset is zero, so dividing by its length would give NaN. A NaN in
    // the camera would stay there, and it would fail these comparisons because it equals nothing.
    layer->moveRocker->rockerTouchPoint = layer->moveRocker->rockerCenter;
    layer->moveRocker->rockerDirection = 1;
    battle.step(5);
    EXPECT_EQ(offSetX, 10.f);
    EXPECT_EQ(offSetY, 20.f);
    EXPECT_TRUE(std::isfinite(tankHero->bodySprite->getPositionX()));
}

TEST(GameSceneFrameLoop, RegenerationTicksOnceASecondUpToTheMaximum) {
    BattleFixture battle(1);
    GameScene* layer = battle.build();
    tankHero->lifeRegen = 0.5f;
    tankHero->life = tankHero->maxLife - 1;
    // Starts the count at a known point: 29 calls change nothing and the 30th, one second at 30
    // frames, adds lifeRegen.
    layer->frameCount = 0;
    for (int i = 0; i < 29; ++i)
        layer->regenerateHero();
    EXPECT_FLOAT_EQ(tankHero->life, tankHero->maxLife - 1);
    layer->regenerateHero();
    EXPECT_FLOAT_EQ(tankHero->life, tankHero->maxLife - 0.5f);
    EXPECT_FLOAT_EQ(tankHero->lifeBar->getCurrentProgress(), tankHero->maxLife - 0.5f);
    // The second tick lands exactly on the maximum, and the two after it must not go past.
    for (int i = 0; i < 30; ++i)
        layer->regenerateHero();
    EXPECT_FLOAT_EQ(tankHero->life, tankHero->maxLife);
    for (int i = 0; i < 60; ++i)
        layer->regenerateHero();
    EXPECT_FLOAT_EQ(tankHero->life, tankHero->maxLife);
}

TEST(GameSceneFrameLoop, DrivingLaysAMarkEverySecondFrameThatFadesInFiveSeconds) {
    BattleFixture battle(1);
    GameScene* layer = battle.start();
    // The counter is a global that outlives a battle; from 0 it is known which steps lay a mark,
    // and ten steps lay five.
    addTankCheYinCount = 0;
    offSetX = offSetY = 0;
    deflect(layer->moveRocker, Vec2(0, 30)); // up: keeps away from the clamps
    layer->moveStickActive = true;
    const size_t before = henJiList->count();
    for (int i = 0; i < 10; ++i)
        layer->driveHero();
    EXPECT_EQ(henJiList->count(), before + 5);
    EXPECT_EQ(addTankCheYinCount, 10);
    TankHenji* first = henJiList->objectAtIndex(before);
    EXPECT_FLOAT_EQ(first->worldX, tankHero->bodySprite->getPositionX());
    // The mark stores world coordinates, screen plus camera. It is laid after the first step has
    // moved the camera up from 0, hence the extra moveSpeed.
    EXPECT_FLOAT_EQ(first->worldY, tankHero->bodySprite->getPositionY() + tankHero->moveSpeed);

    // Let go: marks stop and each is swept once its 5 s fade has ended.
    layer->moveRocker->rockerDirection = 0;
    // The sweep takes the mark off the list, and its finished flag is still read after that.
    engine::RefPtr<TankHenji> held(first);
    battle.step(2);
    EXPECT_FALSE(layer->moveStickActive);
    // The fade takes 5 s, or 150 frames. After 2 + 140 frames it is still running; 20 more make
    // 162 and it is over.
    battle.step(140);
    EXPECT_FALSE(first->finished);
    battle.step(20);
    EXPECT_TRUE(first->finished);
    EXPECT_FALSE(henJiList->containsObject(first));
}

// Marks fade in one pass of the battle, not by an action each: the pass must show the same
// opacity on the same frame and end on the same frame as the fade-out action it stands for,
// also once the frame loop has stopped (the end panel shows the field fading under it).
TEST(GameSceneFrameLoop, MarksFadeFrameByFrameAsAFadeOutActionWouldEvenAfterTheLoopStops) {
    // 1000 lies beyond the 170 frames run, so that loop never stops; 70 stops it in the middle of
    // the fade.
    for (int stopAfter : {1000, 70}) {
        BattleFixture battle(1);
        GameScene* layer = battle.start();
        layer->moveStickActive = true;
        deflect(layer->moveRocker, Vec2(0, 30));
        addTankCheYinCount = 0;
        layer->driveHero(); // lays a mark now, between frames
        engine::RefPtr<TankHenji> mark(henJiList->lastObject());
        engine::RefPtr<engine::Sprite> markSprite(mark->sprite); // outlives the sweep
        layer->moveStickActive = false;
        layer->moveRocker->rockerDirection = 0;

        // The yardstick: a sprite with a real fade-out action, started between the same two frames
        // as the mark, so both must agree on each frame.
        engine::RefPtr<engine::Sprite> reference(engine::Sprite::create("tank6_yin_1.png"));
        layer->addChild(reference.get());
        bool referenceEnded = false;
        reference->runAction(engine::Sequence::create(
            engine::FadeOut::create(TankHenji::kFadeSeconds),
            engine::CallFunc::create([&referenceEnded] { referenceEnded = true; })));

        int endedAt = -1;
        for (int frame = 1; frame <= 170; ++frame) {
            if (frame == stopAfter)
                layer->unscheduleUpdate();
            battle.step();
            ASSERT_EQ(markSprite->getOpacity(), reference->getOpacity()) << "frame " << frame;
            ASSERT_EQ(mark->finished, referenceEnded) << "frame " << frame;
            if (referenceEnded && endedAt < 0)
                endedAt = frame;
        }
        EXPECT_EQ(endedAt, 150);
        // Sweeping belongs to the frame loop. Stopped at 70, before the end at 150, it leaves the
        // finished mark on the list; still running, it has removed it.
        EXPECT_EQ(henJiList->containsObject(mark.get()), stopAfter < endedAt);
    }
}

// Marks laid at different times share one count of the fade's steps; a frame time that changes
// on the way (the steps no longer even) leaves each mark where its own action would be.
TEST(GameSceneFrameLoop, MarksLaidApartFadeAsTheirOwnActionsWouldAlsoWhenTheFrameTimeChanges) {
    struct Case {
        const char* what;
        int newIntervalAt; // frame, or -1 for none
        double interval;
    };
    for (const Case c : {Case{"even steps", -1, 0}, Case{"shorter frames from 40", 40, 1.0 / 45},
                         Case{"longer frames from 20", 20, 1.0 / 20}}) {
        SCOPED_TRACE(c.what);
        BattleFixture battle(1);
        GameScene* layer = battle.start();
        deflect(layer->moveRocker, Vec2(0, 30));
        struct Laid {
            engine::RefPtr<TankHenji> mark;
            engine::RefPtr<engine::Sprite> sprite, reference;
            bool referenceEnded = false;
        };
        std::vector<Laid> laid;
        laid.reserve(3);
        auto lay = [&] {
            layer->moveStickActive = true;
            addTankCheYinCount = 0;
            layer->driveHero(); // between frames
            layer->moveStickActive = false;
            Laid& l = laid.emplace_back();
            l.mark = engine::RefPtr<TankHenji>(henJiList->lastObject());
            l.sprite = engine::RefPtr<engine::Sprite>(l.mark->sprite);
            l.reference = engine::RefPtr<engine::Sprite>(engine::Sprite::create("tank6_yin_1.png"));
            layer->addChild(l.reference.get());
            bool* ended = &l.referenceEnded;
            l.reference->runAction(
                engine::Sequence::create(engine::FadeOut::create(TankHenji::kFadeSeconds),
                                         engine::CallFunc::create([ended] { *ended = true; })));
        };
        layer->moveRocker->rockerDirection = 0;
        for (int frame = 0; frame <= 300; ++frame) {
            if (frame == 0 || frame == 30 || frame == 55)
                lay();
            if (frame == c.newIntervalAt)
                engine::App::instance().setAnimationInterval(c.interval);
            battle.step();
            for (size_t i = 0; i < laid.size(); ++i) {
                const Laid& l = laid[i];
                ASSERT_EQ(l.sprite->getOpacity(), l.reference->getOpacity())
                    << "mark " << i << ", frame " << frame;
                ASSERT_EQ(l.mark->finished, l.referenceEnded)
                    << "mark " << i << ", frame " << frame;
                ASSERT_EQ(henJiList->containsObject(l.mark.get()), !l.referenceEnded);
            }
        }
        for (const Laid& l : laid)
            EXPECT_TRUE(l.referenceEnded);
    }
}

// A swept mark that nothing else holds is laid again instead of a new one being made: it stands,
// turns and fades as a new mark would. One still held elsewhere is let go as before, never laid
// again.
TEST(GameSceneFrameLoop, SweptMarksAreLaidAgainAsNewOnesWouldBe) {
    BattleFixture battle(1);
    GameScene* layer = battle.start();
    layer->unscheduleUpdate(); // the bots lay no marks: only this test's (swept by hand below)
    deflect(layer->moveRocker, Vec2(0, 30));
    auto lay = [&] {
        layer->moveStickActive = true;
        addTankCheYinCount = 0;
        layer->driveHero(); // between frames
        return engine::RefPtr<TankHenji>(henJiList->lastObject());
    };
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            battle.step();
            layer->passMarks();
        }
    };

    engine::RefPtr<TankHenji> held = lay();
    lay(); // held by its list and its field only
    frames(150);
    ASSERT_FALSE(henJiList->containsObject(held.get()));
    EXPECT_EQ(held->sprite, nullptr) << "a mark let go keeps its picture or points at a freed one";

    const long live = engine::Ref::liveCount();
    engine::RefPtr<TankHenji> again = lay();
    EXPECT_EQ(engine::Ref::liveCount(), live) << "a new mark was made";
    EXPECT_NE(again.get(), held.get());
    const Vec2 body = tankHero->bodySprite->getPosition();
    EXPECT_EQ(again->sprite->getPosition(), Vec2(body.x + offSetX, body.y + offSetY));
    EXPECT_EQ(again->worldX, body.x + offSetX);
    EXPECT_EQ(again->sprite->getRotation(), tankHero->bodySprite->getRotation());
    EXPECT_EQ(again->sprite->getOpacity(), 255);
    EXPECT_FALSE(again->finished);
    EXPECT_NE(again->getParent(), nullptr); // back on the field

    engine::RefPtr<engine::Sprite> reference(engine::Sprite::create("tank6_yin_1.png"));
    layer->addChild(reference.get());
    reference->runAction(engine::FadeOut::create(TankHenji::kFadeSeconds));
    // The sweep of the last frame lets the mark's picture go: this test holds it to the end.
    const engine::RefPtr<engine::Sprite> picture(again->sprite);
    for (int frame = 1; frame <= 150; ++frame) {
        frames(1);
        ASSERT_EQ(picture->getOpacity(), reference->getOpacity()) << "frame " << frame;
        ASSERT_EQ(again->finished, frame == 150) << "frame " << frame;
    }
    EXPECT_FALSE(henJiList->containsObject(again.get()));
}

TEST(GameSceneFrameLoop, EngineSoundRunsOnTheMusicChannelOnlyWhileDriving) {
    BattleFixture battle(1);
    GameScene* layer = battle.start();
    // Without a file to play the music channel would stay silent and the test would prove nothing.
    battle.provideSounds({"EngineMini_sn.mp3"});
    auto& audio = engine::Audio::instance();
    deflect(layer->moveRocker, Vec2(30, 0));
    battle.step(1); // the stick flag follows one frame behind
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    battle.step(1);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    layer->moveRocker->rockerDirection = 0;
    // Two frames again: one for the flag to drop, one for the sound to stop.
    battle.step(2);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // Body and turret keep their last heading after the sticks are let go.
    EXPECT_FLOAT_EQ(tankHero->bodySprite->getRotation(), 0.f);
}

TEST(GameSceneFrameLoop, TurningFollowsTheSticksAndTheSightLeadsTheBarrel) {
    BattleFixture battle(1);
    GameScene* layer = battle.start();
    deflect(layer->moveRocker, Vec2(0, 30));
    deflect(layer->fireRocker, Vec2(-30, 0));
    layer->turnHeroAndPlaceSight();
    // Rotation is clockwise, so a stick pointing up, at +90 degrees, turns the body to -90.
    EXPECT_NEAR(tankHero->bodySprite->getRotation(), -90.f, 1e-3);
    // Left is 180 or -180 depending on the sign of a zero; both are the same heading, so the size
    // alone is compared.
    EXPECT_NEAR(std::fabs(tankHero->turretSprite->getRotation()), 180.f, 1e-3);
    const Vec2 sight = tankSight->getPosition() - tankHero->bodySprite->getPosition();
    // The sight stands 0.6 H from the body along the barrel, here straight to the left.
    EXPECT_NEAR(sight.x, -0.6f * visibleSize.height, 1e-2);
    EXPECT_NEAR(sight.y, 0.f, 1e-2);
}
