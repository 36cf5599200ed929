// A base fixture for tests of objects placed in a scene (tanks, bots): the headless driver, the
// generated content (or none at all, every image then a placeholder), an empty running scene
// stepped once, and the game's own random source back in place afterwards.
//
// A fixture that runs with and without content takes its choice from its parameter:
//   class TankTest : public testsupport::SceneTest, public ::testing::WithParamInterface<bool> {
//       bool withContent() const override { return GetParam(); }
//   };
#pragma once

#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/headless/HeadlessDriver.h"
#include "game/objects/RandomDraw.h"
#include "tests/support/GameContent.h"

#include <gtest/gtest.h>

namespace testsupport {

class SceneTest : public ::testing::Test {
protected:
    virtual bool withContent() const { return true; }

    void SetUp() override {
        useGameContent(withContent());
        scene = engine::Scene::create();
        engine::App::instance().runWithScene(scene);
        driver.step();
    }
    void TearDown() override { RandomDraw::setSource(nullptr); }

    engine::HeadlessDriver driver;
    engine::Scene* scene = nullptr;
};

} // namespace testsupport
