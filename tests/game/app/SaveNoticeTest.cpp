#include "game/app/SaveNotice.h"

#include "engine/core/App.h"
#include "engine/core/Label.h"
#include "engine/core/Settings.h"
#include "engine/headless/HeadlessDriver.h"
#include "game/app/SceneFlow.h"
#include "tests/game/frontend/FrontPageFixture.h"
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

// A node's box in the scene's coordinates.
engine::Rect sceneBox(const engine::Node* node) {
    const engine::Rect box = node->getBoundingBox();
    const engine::Node* parent = node->getParent();
    const engine::Vec2 low = parent->convertToWorldSpace(engine::Vec2(box.minX(), box.minY()));
    const engine::Vec2 high = parent->convertToWorldSpace(engine::Vec2(box.maxX(), box.maxY()));
    return engine::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// The notice's dark band runs along the bottom edge; the front page's options gear sits in its
// lower left corner and must stay in sight and in reach while the notice shows.
TEST(SaveNoticeOnTheFrontPage, LeavesTheOptionsGearUncovered) {
    FrontPageFixture front;
    FirstPage* page = front.build();
    ASSERT_NE(page, nullptr);
    SaveNotice::install();
    engine::Settings::instance().reportNotSaving("the save folder cannot be written");
    front.step();
    const engine::Label* notice = nullptr;
    for (engine::Node* child : App::instance().getRunningScene()->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child);
            label && label->getString().find(SaveNotice::kText) != std::string::npos)
            notice = label;
    ASSERT_NE(notice, nullptr);
    ASSERT_FALSE(notice->getChildren().empty());
    const engine::Rect band = sceneBox(notice->getChildren().front());
    const engine::Rect gear = sceneBox(page->optionsButton);
    EXPECT_FALSE(overlap(band, gear))
        << "band x " << band.minX() << ".." << band.maxX() << " y " << band.minY() << ".."
        << band.maxY() << ", gear x " << gear.minX() << ".." << gear.maxX() << " y " << gear.minY()
        << ".." << gear.maxY();
    engine::Settings::instance().reportNotSaving("");
}

} // namespace
