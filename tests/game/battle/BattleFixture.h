// One way to bring up a battle for tests and benchmarks: a headless app with the game's content
// root and search paths, a fresh settings file, a seeded generator and a running battle scene.
// Also a small scripted pilot that drives and fires through real touches on the joysticks.
#pragma once

#include "engine/core/App.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/headless/HeadlessDriver.h"
#include "tests/support/DefaultOptions.h"
#include "tests/support/Files.h"
#include "tests/support/GameContent.h"
#include "tests/support/ScratchDir.h"

#include "game/app/SceneFlow.h"
#include "game/battle/BattleGlobals.h"
#include "game/battle/GameScene.h"
#include "game/objects/EnemyTankObject.h"
#include "game/objects/TankObject.h"
#include "game/state/DateSave.h"
#include "game/widgets/HRocker.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <unistd.h>

#ifndef TEST_RES_ROOT
#define TEST_RES_ROOT ""
#endif

class BattleFixture {
public:
    // Saved-state changes to make before the battle is built (e.g. the play mode).
    using SavedState = std::function<void()>;

    explicit BattleFixture(unsigned seed = 1, SavedState saved = {}, bool withContent = true)
        : driver_(std::make_unique<engine::HeadlessDriver>()) {
        engine::setLogLevel(engine::LogLevel::ERROR);
        testsupport::useGameContent(withContent);
        engine::Settings::instance().open((settingsDir_ / "settings.xml").string());
        DateSave::getData();
        if (saved)
            saved();
        DateSave::saveData();
        std::srand(seed);
        // As at program start: these survive from one battle to the next, not between runs.
        offSetX = offSetY = 0;
        addTankCheYinCount = 0;
        setBattleFactory(&GameScene::createGameScene);
    }

    ~BattleFixture() {
        releaseBattleState();
        engine::App::instance().reset();
        driver_.reset();
        testsupport::restoreDefaultOptions();
    }

    // Builds the battle scene and runs it, without waiting for the loading overlay.
    GameScene* build() {
        scene_ = GameScene::createGameScene();
        engine::App::instance().runWithScene(scene_);
        layer_ = battleLayerOf(scene_);
        return layer_;
    }

    // Builds the battle and steps until the frame loop runs (the loading overlay is gone).
    GameScene* start(int maxFrames = 400) {
        build();
        for (int i = 0; i < maxFrames && !layer_->isUpdateScheduled(); ++i)
            driver_->step();
        return layer_;
    }

    static GameScene* battleLayerOf(engine::Scene* scene) {
        for (engine::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<GameScene*>(child))
                return layer;
        return nullptr;
    }

    // Empty stand-ins for sound files so the recording audio backend "plays" them (it plays only
    // files that resolve); the recorded events then show what the battle asked for.
    void provideSounds(std::initializer_list<const char*> names) {
        const auto dir = settingsDir_ / "sounds";
        for (const char* name : names)
            testsupport::writeFile(dir / "sound" / name, "mp3");
        engine::FileUtils::instance().addSearchPath(dir.string());
    }
    int soundsPlayed(const std::string& name) {
        int n = 0;
        for (const auto& e : driver_->audio().events())
            n += e.kind == engine::RecordingAudio::Event::EFFECT &&
                 e.file.find(name) != std::string::npos;
        return n;
    }
    int hostCalls(const std::string& method) {
        int n = 0;
        for (const auto& call : driver_->host().calls())
            n += call.method == method;
        return n;
    }

    engine::HeadlessDriver& driver() { return *driver_; }
    GameScene* layer() const { return layer_; }
    void step(int frames = 1) { driver_->step(frames); }

private:
    std::unique_ptr<engine::HeadlessDriver> driver_;
    testsupport::ScratchDir settingsDir_{"battle-fixture"};
    engine::Scene* scene_ = nullptr;
    GameScene* layer_ = nullptr;
};

// Holds both sticks with real touches: the left one towards the nearest bot, the right one aimed
// at it. Finger 11 drives, finger 12 fires.
class ScriptedPilot {
public:
    explicit ScriptedPilot(GameScene* battle) : battle_(battle) {}

    // Call once per frame before stepping.
    void fly() {
        if (!battle_ || !tankHero || !enemyList || enemyList->empty())
            return;
        const engine::Vec2 hero = tankHero->bodySprite->getPosition();
        engine::Vec2 target = hero + engine::Vec2(100, 0);
        float best = std::numeric_limits<float>::max();
        for (EnemyTankObject* bot : *enemyList) {
            const float d = bot->bodySprite->getPosition().distance(hero);
            if (d < best) {
                best = d;
                target = bot->bodySprite->getPosition();
            }
        }
        engine::Vec2 dir = target - hero;
        const float len = dir.length();
        dir = len > 0 ? dir * (1.f / len) : engine::Vec2(1, 0);
        hold(battle_->moveRocker, 11, dir, driving_);
        hold(battle_->fireRocker, 12, dir, firing_);
    }

    // Once the third reel rests, taps the middle reel's icon like a player would.
    bool chooseUpgrade() {
        if (!pannelToolIconList || !battle_->reel3Spinning ||
            battle_->reel3Speed > 0.01f * visibleSize.height)
            return false;
        for (engine::Node* icon : *pannelToolIconList) {
            if (icon->getName() != "main2" || !icon->getParent())
                continue;
            const engine::Vec2 at = icon->getParent()->convertToWorldSpace(icon->getPosition());
            auto& d = engine::App::instance().getTouchDispatcher();
            d.touchesBegan({{13, at}});
            d.touchesEnded({{13, at}});
            return true;
        }
        return false;
    }

    void release() {
        auto& d = engine::App::instance().getTouchDispatcher();
        if (driving_)
            d.touchesEnded({{11, battle_->moveRocker->rockerCenter}});
        if (firing_)
            d.touchesEnded({{12, battle_->fireRocker->rockerCenter}});
        driving_ = firing_ = false;
    }

private:
    static void hold(HRocker* stick, int finger, const engine::Vec2& dir, bool& held) {
        auto& d = engine::App::instance().getTouchDispatcher();
        if (!held) {
            d.touchesBegan({{finger, stick->rockerKnob->getPosition()}});
            held = true;
        }
        d.touchesMoved({{finger, stick->rockerCenter + dir * 40.f}});
    }

    GameScene* battle_;
    bool driving_ = false;
    bool firing_ = false;
};
