/*
 * Puts the rating page into a running scene and checks its layout, how touched stars set the
 * rating, and what the No button removes. Taps go through the front fixture as a player's would,
 * while touch phases that must do nothing are passed straight to the callbacks. The rating and the
 * star pictures are checked together, because they have to agree.
 */
#include "game/frontend/CareUserPage.h"

#include "tests/game/frontend/FrontPageFixture.h"

#include <gtest/gtest.h>

namespace {

using engine::TouchEventType;

class CareUserPageTest : public ::testing::Test {
protected:
    // Creating the page does not fill it; initCareUserPage() is called for that. The page then
    // needs a running scene, and one step, before the tests tap its buttons.
    void SetUp() override {
        page = CareUserPage::create();
        page->initCareUserPage();
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(page);
        engine::App::instance().runWithScene(scene);
        front.step();
    }
    // Counts stars by the picture they show, so it checks the display independently of the rating
    // field.
    int filledStars() const {
        int n = 0;
        for (engine::Button* star : {page->starButton1, page->starButton2, page->starButton3,
                                     page->starButton4, page->starButton5})
            n += FrontPageFixture::shows(star, "user_ui/star.png");
        return n;
    }

    FrontPageFixture front;
    CareUserPage* page = nullptr;
};

TEST_F(CareUserPageTest, ThePanelHoldsFiveStarsOkAndNo) {
    EXPECT_EQ(page->rating, 0);
    ASSERT_NE(page->panel, nullptr);
    EXPECT_EQ(page->panel->getPosition(), engine::Vec2(480, 320));
    const float w = page->panel->getContentSize().width;
    int i = 0;
    for (engine::Button* star : {page->starButton1, page->starButton2, page->starButton3,
                                 page->starButton4, page->starButton5}) {
        EXPECT_EQ(star->getParent(), page->panel);
        // The stars stand at 0.2, 0.35, 0.5, 0.65 and 0.8 of the panel width, which puts the third
        // on the centre line.
        EXPECT_FLOAT_EQ(star->getPositionX(), w * (0.2f + 0.15f * float(i++)));
    }
    // OK right of the centre line, No left of it, 0.2 button widths apart.
    const float ok = page->okButton->getBoundingBox().minX();
    const float no = page->noButton->getBoundingBox().maxX();
    EXPECT_NEAR(ok - no, 0.2f * page->okButton->getContentSize().width, 1e-3);
    EXPECT_GT(page->okButton->getPositionX(), w / 2);
    EXPECT_EQ(filledStars(), 0);
}

TEST_F(CareUserPageTest, TheLastStarTouchedDecides) {
    front.tap(page->starButton5);
    EXPECT_EQ(page->rating, 5);
    EXPECT_EQ(filledStars(), 5);
    // Going from 5 down to 2 shows that a later touch also empties stars, not just fills them.
    front.tap(page->starButton2);
    EXPECT_EQ(page->rating, 2);
    EXPECT_EQ(filledStars(), 2);
    EXPECT_TRUE(FrontPageFixture::shows(page->starButton2, "user_ui/star.png"));
    EXPECT_TRUE(FrontPageFixture::shows(page->starButton3, "user_ui/star_bg.png"));

    for (TouchEventType type :
         {TouchEventType::BEGAN, TouchEventType::MOVED, TouchEventType::CANCELED}) {
        // Star 4 would make the rating 4 and No would remove the panel, so a callback acting too
        // early shows up in the checks below.
        page->btnStar_4_Callback(nullptr, type, page->starButton4);
        page->btnRateNoCallback(nullptr, type, page->noButton);
    }
    EXPECT_EQ(page->rating, 2);
    EXPECT_NE(page->panel, nullptr);
}

TEST_F(CareUserPageTest, NoRemovesThePanelAndLeavesThePageEmpty) {
    front.tap(page->noButton);
    EXPECT_EQ(page->panel, nullptr);
    EXPECT_EQ(page->getChildrenCount(), 0u);
    // The page itself stays in the scene; the panel alone goes.
    EXPECT_NE(page->getParent(), nullptr);
}

} // namespace
