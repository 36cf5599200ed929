// The player's options in a battle: the shake switch, left-handed sticks, vibration, colour
// markings, the volumes and the focus pause.
#include "tests/game/battle/BattleFixture.h"

#include "engine/audio/Audio.h"
#include "engine/core/Button.h"
#include "engine/host/Haptics.h"
#include "game/app/AppDelegate.h"
#include "game/app/GameOptions.h"
#include "game/battle/BattleProbe.h"
#include "game/objects/BulletObject.h"
#include "game/widgets/ColourMarks.h"
#include "game/widgets/OptionsPanel.h"
#include "game/widgets/ScoreListObject.h"

#include <gtest/gtest.h>

using engine::Vec2;

namespace {
// Haptic pulses the battle asks for, caught for the test's length.
struct PulseCatcher {
    // Haptics owns this object once the constructor has wrapped it in a unique_ptr. The raw
    // pointer stays only to read the record, so it must not be deleted here or used after the
    // destructor has replaced the backend.
    engine::RecordingHaptics* pulses = new engine::RecordingHaptics();
    PulseCatcher() {
        engine::Haptics::instance().setBackend(std::unique_ptr<engine::HapticsBackend>(pulses));
    }
    ~PulseCatcher() { engine::Haptics::instance().setBackend(nullptr); }
};

// Bots parked far away, shields down, a bot's shell sitting on the hero.
void shootHero(GameScene* layer, float power) {
    // With the bots out of reach and the bullet list emptied below, the hero is the only tank the
    // new shell can hit.
    for (EnemyTankObject* bot : *enemyList) {
        bot->bodySprite->setPosition(-5000, -5000);
        bot->shieldOn = false;
    }
    tankHero->shieldOn = false;
    bulletList->removeAllObjects();
    const Vec2 hero = tankHero->bodySprite->getPosition();
    // The shell starts on the hero's own position, so resolveBullets finds the hit without a frame
    // of flight. It carries the first bot's tankId as its shooter.
    layer->addEnemyTankBullet(hero.x, hero.y, 0, 0, 1, power, 0,
                              enemyList->objectAtIndex(0)->tankId);
    layer->scheduleUpdate();
    layer->resolveBullets();
}
} // namespace

// With the shake off the battle's picture stays put while hits land, yet the match draws the
// same random numbers: a seeded match plays the same with the switch either way.
TEST(GameSceneOptions, ShakeOffKeepsTheCameraStillAndTheMatchTheSame) {
    struct Run {
        float furthest = 0;
        uint64_t hash = 0;
    };
    // Each call builds its own battle from seed 5, so the shake switch is the only difference
    // between the two runs. The result is returned by value because the battle ends with the call.
    auto play = [](bool shake) {
        BattleFixture battle(5, [shake] { DateSave::isScreenShake = shake; });
        GameScene* layer = battle.start();
        ScriptedPilot pilot(layer);
        Run run;
        for (int frame = 0; frame < 600; ++frame) {
            pilot.fly();
            battle.step();
            const Vec2 at = gameScene->getPosition();
            // Keeps the largest offset on either axis over the whole run. A shake that has settled
            // again by the last frame still counts.
            run.furthest = std::max({run.furthest, std::abs(at.x), std::abs(at.y)});
        }
        // Taken while the fixture is still alive, since the hash describes the running battle.
        run.hash = BattleProbe::stateHash();
        return run;
    };
    const Run on = play(true);
    const Run off = play(false);
    // Guards the check below: if this seed never shook the picture, a still camera with the switch
    // off would prove nothing.
    EXPECT_GT(on.furthest, 0.f) << "the match should have shaken at least once";
    EXPECT_EQ(off.furthest, 0.f);
    EXPECT_EQ(on.hash, off.hash);
}

TEST(GameSceneOptions, LeftHandedSticksTradePlacesAndNothingElseMoves) {
    // The layout comes back by value and the pause point through the reference, because the battle
    // they are read from is gone when the lambda returns.
    auto layoutWith = [](bool leftHanded, Vec2& pause) {
        BattleFixture battle(3, [leftHanded] { DateSave::isLeftHanded = leftHanded; });
        battle.start();
        const auto sticks = BattleProbe::sticks();
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a lambda
        // returning a layout can't do. The fallbacks below keep the remaining lines defined if
        // there is no layout.
        EXPECT_TRUE(sticks.has_value());
        pause = sticks && sticks->pausePoint ? *sticks->pausePoint : Vec2();
        return sticks.value_or(BattleProbe::StickLayout{});
    };
    Vec2 pauseRight, pauseLeft;
    const BattleProbe::StickLayout right = layoutWith(false, pauseRight);
    const BattleProbe::StickLayout left = layoutWith(true, pauseLeft);
    const float W = engine::App::instance().getVisibleSize().width;
    EXPECT_LT(right.driveCentre.x, 0.5f * W);
    EXPECT_GT(left.driveCentre.x, 0.5f * W);
    // Exact equality: each stick takes the very point the other one had, not merely a place on the
    // other half of the screen.
    EXPECT_EQ(left.driveCentre, right.fireCentre);
    EXPECT_EQ(left.fireCentre, right.driveCentre);
    EXPECT_EQ(pauseLeft, pauseRight);
    EXPECT_EQ(left.aimOrigin, right.aimOrigin);
}

// Switched from the pause panel's options, the sticks trade sides at once.
TEST(GameSceneOptions, LeftHandedSticksSwapInARunningBattle) {
    BattleFixture battle(3);
    GameScene* layer = battle.start();
    // Copied before the switch is tapped, as the rockers' own centres change with it.
    const Vec2 drive = layer->moveRocker->rockerCenter, fire = layer->fireRocker->rockerCenter;
    layer->addPasueUi();
    layer->openOptions();
    ASSERT_NE(OptionsPanel::current(), nullptr);
    // A node's position is relative to its parent, so the parent converts it to the world point
    // that the tap needs.
    battle.driver().tap(
        OptionsPanel::current()
            ->switchOf(OptionsPanel::Row::LEFT_HANDED)
            ->getParent()
            ->convertToWorldSpace(
                OptionsPanel::current()->switchOf(OptionsPanel::Row::LEFT_HANDED)->getPosition()));
    EXPECT_TRUE(DateSave::isLeftHanded);
    EXPECT_EQ(layer->moveRocker->rockerCenter, fire);
    EXPECT_EQ(layer->fireRocker->rockerCenter, drive);
    // The drawn base and knob have to move along with rockerCenter, or the player would see the
    // stick in one place and steer it from another.
    EXPECT_EQ(layer->moveRocker->getChildByTag(HRocker::kBaseTag)->getPosition(), fire);
    EXPECT_EQ(layer->moveRocker->rockerKnob->getPosition(), fire);
}

TEST(GameSceneOptions, VibrationPulsesOnTheHerosHitsOnlyWhenWanted) {
    // The shell has power 20 in each case: a hero with life 100 survives and gives the hit pulse,
    // one with life 1 is destroyed and gives the destroyed pulse alone.
    struct Case {
        bool vibration;
        float life;
        std::vector<int> pulses;
    } cases[] = {
        {false, 100, {}},
        {true, 100, {gameoptions::kHitPulseMs}},
        {true, 1, {gameoptions::kDestroyedPulseMs}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vibration << " " << c.life);
        // Declared before the battle and so destroyed after it, which keeps the recording backend
        // in place for the battle's whole life.
        PulseCatcher catcher;
        BattleFixture battle(11, [&c] { DateSave::isVibration = c.vibration; });
        GameScene* layer = battle.build();
        tankHero->life = c.life;
        shootHero(layer, 20);
        std::vector<int> got;
        for (const auto& pulse : catcher.pulses->pulses())
            got.push_back(pulse.milliseconds);
        // Comparing the whole list checks the number of pulses too, so a second pulse for the same
        // hit would fail.
        EXPECT_EQ(got, c.pulses);
    }
}

TEST(GameSceneOptions, MarkingsFollowEveryTankAndScoreRowAndGoWhenSwitchedOff) {
    BattleFixture battle(4, [] {
        DateSave::isColorMarks = true;
        DateSave::tankColorType = 4;
    });
    GameScene* layer = battle.build();
    // Fixture and build come first because the marks hang on the turret and row sprites that the
    // battle creates.
    ASSERT_NE(colourmarks::markOf(tankHero->turretSprite), nullptr);
    for (EnemyTankObject* bot : *enemyList)
        EXPECT_NE(colourmarks::markOf(bot->turretSprite), nullptr) << bot->tankId;
    for (ScoreListObject* row : *scoreList)
        EXPECT_NE(colourmarks::markOf(row->rowSprite), nullptr) << row->tankId;

    // Changing the option is not enough for marks that are already attached; refreshColourMarks
    // applies it to the running battle.
    DateSave::isColorMarks = false;
    layer->refreshColourMarks();
    EXPECT_EQ(colourmarks::markOf(tankHero->turretSprite), nullptr);
    for (ScoreListObject* row : *scoreList)
        EXPECT_EQ(colourmarks::markOf(row->rowSprite), nullptr);
}

TEST(GameSceneOptions, NoMarkingsByDefault) {
    BattleFixture battle(4);
    battle.build();
    // The setup sets no option here, so this checks the value a battle starts with.
    EXPECT_EQ(colourmarks::markOf(tankHero->turretSprite), nullptr);
    for (EnemyTankObject* bot : *enemyList)
        EXPECT_EQ(colourmarks::markOf(bot->turretSprite), nullptr);
}

TEST(GameSceneOptions, SavedVolumesReachTheAudioWhenTheBattleStarts) {
    BattleFixture battle(2, [] {
        DateSave::musicVolume = 30;
        DateSave::effectVolume = 250; // out of range in the file: clamped, not trusted
    });
    battle.build();
    // Saved volumes are percentages and the audio takes fractions: 30 becomes 0.3, while 250 would
    // be 2.5 and is held at 1.
    EXPECT_FLOAT_EQ(engine::Audio::instance().musicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(engine::Audio::instance().effectVolume(), 1.f);
}

// The focus pause opens the pause panel and holds the battle, also once the window is back;
// RESUME lets it go on. Without the option the battle runs on as before.
TEST(GameSceneOptions, FocusLossHoldsTheBattleUntilResumeOnlyWhenWanted) {
    for (bool wanted : {false, true}) {
        SCOPED_TRACE(wanted);
        BattleFixture battle(8, [wanted] { DateSave::isPauseOnFocusLoss = wanted; });
        GameScene* layer = battle.start();
        engine::App& app = engine::App::instance();
        // As the launch registers it, and the window going away and coming back.
        setFocusLossHandler(&GameScene::pauseForFocusLoss);
        AppDelegate delegate;
        delegate.applicationDidEnterBackground();
        delegate.applicationWillEnterForeground();
        // Cleared right after use so that the handler does not outlast this test.
        setFocusLossHandler(nullptr);
        // Read after the window has come back, so the ten steps below show whether the battle is
        // still held at that point.
        const int before = layer->frameCount;
        battle.step(10);
        EXPECT_EQ(app.isHeld(), wanted);
        EXPECT_EQ(gameEndBg != nullptr, wanted);
        // Works for both cases: a held battle keeps its frame count over the ten steps, a running
        // one must have moved on.
        EXPECT_EQ(layer->frameCount == before, wanted);
        // Without the option no pause panel was opened, so there is nothing to resume.
        if (!wanted)
            continue;
        ASSERT_NE(layer->resumeButton, nullptr);
        battle.driver().tap(layer->resumeButton->getParent()->convertToWorldSpace(
            layer->resumeButton->getPosition()));
        battle.step(5);
        EXPECT_FALSE(app.isHeld());
        EXPECT_EQ(gameEndBg, nullptr);
        // Compared with the count from before the hold, so it proves that frames run again after
        // RESUME.
        EXPECT_GT(layer->frameCount, before);
    }
}

TEST(GameSceneOptions, ThePausePanelsGearOpensTheOptionsAndBackClosesThem) {
    BattleFixture battle(9);
    GameScene* layer = battle.start();
    layer->addPasueUi();
    ASSERT_NE(layer->optionsButton, nullptr);
    battle.driver().tap(layer->optionsButton->getParent()->convertToWorldSpace(
        layer->optionsButton->getPosition()));
    battle.step();
    ASSERT_NE(OptionsPanel::current(), nullptr);
    // The return value tells that the panel took the key; the panel is gone at once, without
    // another step.
    EXPECT_TRUE(OptionsPanel::pressMenuKey(OptionsPanel::MenuKey::BACK));
    EXPECT_EQ(OptionsPanel::current(), nullptr);
    // Closing the options must not leave the app held.
    EXPECT_FALSE(engine::App::instance().isHeld());
}
