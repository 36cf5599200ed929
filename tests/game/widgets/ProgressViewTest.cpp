/*
 * Checks a progress bar that shows its value by cutting the foreground sprite's texture rectangle
 * to a width. Setting the total divides the foreground's present width by it to get the points per
 * unit, and setting the current value clamps it and multiplies it by that factor. The order
 * therefore matters: foreground first, then total, then value. The bar is tested on its own,
 * without a scene or a frame loop.
 */
#include "game/widgets/ProgressView.h"
#include "tests/support/GameContent.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Ref.h"
#include "engine/core/Texture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using engine::Rect;

class ProgressViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::useGameContent();
        bar = ProgressView::create();
        // The retain keeps the bar alive for the whole test; TearDown gives it back before
        // draining the pool.
        bar->retain();
    }
    void TearDown() override {
        bar->release();
        engine::AutoreleasePool::instance().drain();
    }
    // A bar whose foreground is exactly `width` points wide (its image may be any size).
    void makeBar(float width) {
        bar->setBackgroundTexture("level_bar_bg.png");
        bar->setForegroundTexture("level_bar.png");
        // The origin and height of the image's rectangle are kept, so only the width is replaced
        // and the expected numbers don't depend on the real image.
        const Rect image = bar->progressForeground->getTextureRect();
        bar->setForegroundTextureRect(
            Rect(image.origin.x, image.origin.y, width, image.size.height));
    }
    float shownWidth() const { return bar->progressForeground->getContentSize().width; }
    ProgressView* bar = nullptr;
};

// With its anchor at the middle of its left edge and x at minus half the width, the foreground
// starts out centred on the bar, and later cuts take away from the right end only.
TEST_F(ProgressViewTest, ImagesArePlacedSoTheForegroundGrowsFromTheLeftEdge) {
    bar->setBackgroundTexture("level_bar_bg.png");
    bar->setForegroundTexture("level_bar.png");
    EXPECT_EQ(bar->progressBackground->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(bar->progressForeground->getAnchorPoint(), engine::Vec2(0.f, 0.5f));
    const float width = bar->progressForeground->getContentSize().width;
    EXPECT_GT(width, 0.f);
    EXPECT_FLOAT_EQ(bar->progressForeground->getPositionX(), -0.5f * width);
    ASSERT_EQ(bar->getChildrenCount(), 2u);
    EXPECT_EQ(bar->getChildren().back(), bar->progressForeground);
}

// 200 points over a total of 100 give 2 points per unit, so 37 shows 74 points; the height must
// not change.
TEST_F(ProgressViewTest, TwoPointsPerUnitShowSeventyFourPointsForThirtySeven) {
    makeBar(200.f);
    const float height = bar->progressForeground->getContentSize().height;
    bar->setTotalProgress(100.f);
    EXPECT_FLOAT_EQ(bar->widthPerUnit, 2.f);
    bar->setCurrentProgress(37.f);
    EXPECT_FLOAT_EQ(shownWidth(), 74.f);
    EXPECT_FLOAT_EQ(bar->progressForeground->getContentSize().height, height);
    EXPECT_FLOAT_EQ(bar->getCurrentProgress(), 37.f);
}

TEST_F(ProgressViewTest, ValuesAreClampedToTheBar) {
    makeBar(200.f);
    bar->setTotalProgress(100.f);
    struct Case {
        float value, shown, width;
    };
    // Each row is the value set, the value read back and the width: -5 becomes 0, and 150 becomes
    // 100, which fills all 200 points.
    const Case cases[] = {{-5.f, 0.f, 0.f}, {150.f, 100.f, 200.f}, {100.f, 100.f, 200.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        bar->setCurrentProgress(c.value);
        EXPECT_FLOAT_EQ(bar->getCurrentProgress(), c.shown);
        EXPECT_FLOAT_EQ(shownWidth(), c.width);
    }
}

// Until a total is set the upper limit is 0, so 30 is clamped to 0 and the foreground is cut to
// nothing.
TEST_F(ProgressViewTest, EveryValueIsEmptyBeforeTheTotal) {
    makeBar(200.f);
    bar->setCurrentProgress(30.f);
    EXPECT_FLOAT_EQ(bar->getCurrentProgress(), 0.f);
    EXPECT_FLOAT_EQ(shownWidth(), 0.f);
}

// Both setters do nothing without a foreground: the total and value stay 0 and the points per unit
// keep their starting value of 1.
TEST_F(ProgressViewTest, WithoutForegroundNothingChanges) {
    bar->setBackgroundTexture("level_bar_bg.png");
    bar->setTotalProgress(100.f);
    bar->setCurrentProgress(50.f);
    EXPECT_FLOAT_EQ(bar->getTotalProgress(), 0.f);
    EXPECT_FLOAT_EQ(bar->getCurrentProgress(), 0.f);
    EXPECT_FLOAT_EQ(bar->widthPerUnit, 1.f);
}

TEST_F(ProgressViewTest, NonPositiveOrNotANumberTotalGivesAnEmptyBarNotAnUndefinedWidth) {
    makeBar(200.f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // These totals would give a division by zero, a negative scale, a NaN or a zero scale, and
    // each must end as an empty bar.
    for (float total : {0.f, -10.f, nan, inf}) {
        SCOPED_TRACE(total);
        bar->setTotalProgress(total);
        bar->setCurrentProgress(5.f);
        EXPECT_FLOAT_EQ(shownWidth(), 0.f);
        // Infinity is the hard value here, since multiplying it by a scale of 0 would yield NaN as
        // the width.
        bar->setCurrentProgress(inf);
        EXPECT_FLOAT_EQ(shownWidth(), 0.f);
        EXPECT_FLOAT_EQ(bar->getCurrentProgress(), 0.f);
    }
}

// The total is measured on the foreground as it is now: a partly filled bar measures its cut
// width until the foreground texture is set again.
TEST_F(ProgressViewTest, TotalMeasuresTheCurrentWidthUntilTheForegroundIsReset) {
    makeBar(200.f);
    bar->setTotalProgress(100.f);
    bar->setCurrentProgress(50.f);
    bar->setTotalProgress(50.f);
    EXPECT_FLOAT_EQ(bar->widthPerUnit, 2.f); // 100 points shown / 50

    engine::Sprite* old = bar->progressForeground;
    // Setting the texture again builds a new sprite at the image's full width, which the next
    // total is then measured on.
    bar->setForegroundTexture("level_bar.png");
    EXPECT_NE(bar->progressForeground, old);
    EXPECT_EQ(bar->getChildrenCount(), 2u); // the old, cut foreground is gone
    const float full = shownWidth();
    bar->setTotalProgress(20.f);
    EXPECT_FLOAT_EQ(bar->widthPerUnit, full / 20.f);
    bar->setCurrentProgress(20.f);
    EXPECT_FLOAT_EQ(shownWidth(), full);
    // A full bar measures its full width: changing the total then keeps the image's scale.
    bar->setTotalProgress(40.f);
    EXPECT_FLOAT_EQ(bar->widthPerUnit, full / 40.f);
}

TEST_F(ProgressViewTest, AReplacedBackgroundStaysUnderTheForeground) {
    makeBar(200.f);
    bar->setBackgroundTexture("level_bar_bg.png");
    // Sorting applies the drawing order to the child list, so front() and back() show what is
    // drawn first and last, not what was added first.
    bar->sortAllChildren();
    ASSERT_EQ(bar->getChildrenCount(), 2u);
    EXPECT_EQ(bar->getChildren().front(), bar->progressBackground);
    EXPECT_EQ(bar->getChildren().back(), bar->progressForeground);
}

} // namespace
