#include "game/app/SaveNotice.h"

#include "engine/core/App.h"
#include "engine/core/Label.h"
#include "engine/core/Settings.h"
#include "engine/headless/HeadlessDriver.h"
#include "game/app/SceneFlow.h"
#include "tests/support/GameContent.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::App;
using engine::Scene;

Scene* plainScene() {
    return Scene::create();
}

// The texts of the running scene's labels that tell the player saving stopped.
std::vector<std::string> noticesOnScreen() {
    std::vector<std::string> texts;
    for (engine::Node* child : App::instance().getRunningScene()->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child);
            label && label->getString().find(SaveNotice::kText) != std::string::npos)
            texts.push_back(label->getString());
    return texts;
}

class SaveNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::useGameContent();
        engine::Settings::instance().open((scratch_.path() / "settings.xml").string());
        setFrontPageFactory(&plainScene);
        setBattleFactory(&plainScene);
        runFirstScene();
        SaveNotice::install();
        driver_.step();
    }
    void TearDown() override {
        engine::Settings::instance().reportNotSaving("");
        App::instance().reset();
        setFrontPageFactory(nullptr);
        setBattleFactory(nullptr);
    }
    testsupport::ScratchDir scratch_{"save-notice"};
    engine::HeadlessDriver driver_;
};

// Saving that stops is told once, on screen, whoever reports it; it follows the player into the
// next scene and goes after a while.
TEST_F(SaveNoticeTest, ShowsOnceOnScreenAndFollowsTheNextScene) {
    driver_.step(30);
    EXPECT_TRUE(noticesOnScreen().empty()) << "saves land: nothing to tell";
    engine::Settings::instance().reportNotSaving("the browser's storage refused the save");
    driver_.step();
    ASSERT_EQ(noticesOnScreen(), std::vector<std::string>{"The browser's storage refused the "
                                                          "save: progress is not being saved"});
    startBattle(1);
    driver_.step(60);
    EXPECT_EQ(noticesOnScreen().size(), 1u) << "the notice stayed behind with the front page";
    driver_.step(int(SaveNotice::kShowSeconds * 30));
    EXPECT_TRUE(noticesOnScreen().empty());
    // Saving failing again, in the store this time, is not told again.
    engine::Settings::instance().reportNotSaving("");
    const std::string gone = (scratch_.path() / "gone" / "settings.xml").string();
    engine::Settings::instance().open(gone);
    EXPECT_FALSE(engine::Settings::instance().flush());
    driver_.step(30);
    EXPECT_TRUE(noticesOnScreen().empty());
}

// The store's own reasons reach the screen too.
TEST_F(SaveNoticeTest, AFailedSaveIsTold) {
    engine::Settings::instance().open((scratch_.path() / "gone" / "settings.xml").string());
    EXPECT_FALSE(engine::Settings::instance().flush());
    driver_.step();
    EXPECT_EQ(
        noticesOnScreen(),
        std::vector<std::string>{"The save folder cannot be written: progress is not being saved"});
}

} // namespace
