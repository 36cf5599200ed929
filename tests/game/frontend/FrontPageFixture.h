// A headless app with the game's content and a fresh settings file, and a front page built from
// whatever saved state the test sets up first. Taps go to the real buttons' screen positions.
#pragma once

#include "engine/core/App.h"
#include "engine/core/Button.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Sprite.h"
#include "engine/core/Transition.h"
#include "engine/headless/HeadlessDriver.h"
#include "tests/support/DefaultOptions.h"
#include "tests/support/GameContent.h"
#include "tests/support/ScratchDir.h"

#include "game/app/SceneFlow.h"
#include "game/frontend/FirstPage.h"
#include "game/state/DateSave.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#ifndef TEST_RES_ROOT
#define TEST_RES_ROOT ""
#endif

class FrontPageFixture {
public:
    // Saved-state changes to make (in memory; the fixture saves them) before the page is built.
    using SavedState = std::function<void()>;

    explicit FrontPageFixture(SavedState saved = {})
        : driver_(std::make_unique<engine::HeadlessDriver>()) {
        engine::setLogLevel(engine::LogLevel::ERROR);
        testsupport::useGameContent();
        engine::Settings::instance().open((dir_ / "settings.xml").string());
        DateSave::getData();
        if (saved)
            saved();
        DateSave::saveData();
        std::srand(1);
    }

    ~FrontPageFixture() {
        engine::App::instance().reset();
        driver_.reset();
        setFrontPageFactory(nullptr);
        testsupport::restoreDefaultOptions();
        setBattleFactory(nullptr);
    }

    // Builds a front page scene, runs it and steps one frame.
    FirstPage* build() {
        engine::Scene* scene = FirstPage::createFirstPageScene();
        engine::App::instance().runWithScene(scene);
        driver_->step();
        return pageIn(scene);
    }

    static FirstPage* pageIn(engine::Scene* scene) {
        if (!scene)
            return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* page = dynamic_cast<FirstPage*>(child))
                return page;
        return nullptr;
    }
    FirstPage* runningPage() const { return pageIn(driver_->runningScene()); }

    // A finger down and up on the node's centre, as it is on screen now.
    void tap(const engine::Node* node, int finger = 0) {
        driver_->tap(screenPosition(node), finger);
    }
    static engine::Vec2 screenPosition(const engine::Node* node) {
        const engine::Node* parent = node->getParent();
        return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    }

    // What the store holds (not the in-memory members).
    static int storedInt(const std::string& key) {
        return engine::Settings::instance().getIntegerForKey(key, -12345);
    }
    static std::string storedText(const std::string& key) {
        return engine::Settings::instance().getStringForKey(key, "<absent>");
    }
    static bool storedBool(const std::string& key) {
        return engine::Settings::instance().getBoolForKey(key, false);
    }

    // The image a button shows in its normal state.
    static std::string normalImage(const engine::Button* button) {
        for (engine::Node* child : button->getChildren())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child))
                return sprite->getTexture() ? sprite->getTexture()->debugName() : "";
        return "";
    }
    static bool shows(const engine::Button* button, const std::string& image) {
        const std::string name = normalImage(button);
        return name.size() >= image.size() &&
               name.compare(name.size() - image.size(), image.size(), image) == 0;
    }

    engine::HeadlessDriver& driver() { return *driver_; }
    void step(int frames = 1) { driver_->step(frames); }

private:
    std::unique_ptr<engine::HeadlessDriver> driver_;
    testsupport::ScratchDir dir_{"front-page"};
};
