/*
 * Checks one row of a score list: a strip sprite with rank, name and score labels as its children.
 * A single init call builds the strip and labels, and its last argument selects between the
 * player's own look and the look of other rows. The row keeps its own copy of the name and its own
 * hold on the strip, so both outlast the caller's string and a panel that showed the strip.
 */
#include "game/widgets/ScoreListObject.h"
#include "tests/support/GameContent.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Ref.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Color4B;

class ScoreListObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::useGameContent();
        row = ScoreListObject::create();
        // Retained because the tests may drain the autorelease pool midway, which would otherwise
        // free the row.
        row->retain();
    }
    void TearDown() override {
        row->release();
        engine::AutoreleasePool::instance().drain();
    }
    ScoreListObject* row = nullptr;
};

// A fresh row shows rank 5 whether the second argument is 2, as here, or 6, as in the tests below.
TEST_F(ScoreListObjectTest, FreshRowShowsRankFiveNameAndScore) {
    row->initScoreOfListObjectFirst("Helka", 2, 1234, 7, false);
    EXPECT_EQ(row->rank, 5);
    EXPECT_EQ(row->score, 1234);
    EXPECT_EQ(row->tankId, 7);
    EXPECT_EQ(row->rankLabel->getString(), "# 5");
    EXPECT_EQ(row->nameLabel->getString(), "Helka");
    EXPECT_EQ(row->scoreLabel->getString(), "1234");
}

TEST_F(ScoreListObjectTest, OtherRowsAreScaledWhiteAndLaidOutOnTheStrip) {
    row->initScoreOfListObjectFirst("Bertil", 6, 3, 3, false);
    ASSERT_NE(row->rowSprite, nullptr);
    EXPECT_FLOAT_EQ(row->rowSprite->getScale(), 0.8f);
    const engine::Size strip = row->rowSprite->getContentSize();
    struct Case {
        engine::Label* label;
        float x;
    };
    // The rank sits at a fixed 20 points, while the name and score sit at 30% and 70% of the
    // strip's unscaled width. These are positions inside the strip, so its 0.8 scale shrinks the
    // labels along with it.
    const Case cases[] = {{row->rankLabel, 20.f},
                          {row->nameLabel, 0.3f * strip.width},
                          {row->scoreLabel, 0.7f * strip.width}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label->getString());
        EXPECT_EQ(c.label->getParent(), row->rowSprite);
        EXPECT_FLOAT_EQ(c.label->getPositionX(), c.x);
        EXPECT_FLOAT_EQ(c.label->getPositionY(), 0.5f * strip.height);
        // Anchoring at the left middle makes longer texts grow to the right from their column.
        EXPECT_EQ(c.label->getAnchorPoint(), engine::Vec2(0.f, 0.5f));
        EXPECT_EQ(c.label->getTextColor(), Color4B(255, 255, 255, 255));
        EXPECT_FLOAT_EQ(c.label->getFontSize(), 18.f);
    }
}

TEST_F(ScoreListObjectTest, OwnRowHasTheUnscaledStripAndYellowTexts) {
    // Not retained, so this row lives only until TearDown drains the pool.
    auto* other = ScoreListObject::create();
    other->initScoreOfListObjectFirst("Bertil", 6, 3, 3, false);
    row->initScoreOfListObjectFirst("player0128", 6, 1, 1, true);
    EXPECT_FLOAT_EQ(row->rowSprite->getScale(), 1.0f);
    EXPECT_EQ(row->rankLabel->getString(), "# 5");
    for (engine::Label* label : {row->rankLabel, row->nameLabel, row->scoreLabel}) {
        SCOPED_TRACE(label->getString());
        EXPECT_EQ(label->getParent(), row->rowSprite);
        EXPECT_EQ(label->getTextColor(), Color4B(255, 255, 0, 255));
    }
    // Label positions come from the smaller strip, whatever the own strip's size.
    EXPECT_FLOAT_EQ(row->nameLabel->getPositionX(), other->nameLabel->getPositionX());
    EXPECT_FLOAT_EQ(row->scoreLabel->getPositionX(), other->scoreLabel->getPositionX());
    EXPECT_NE(row->rowSprite->getTexture(), other->rowSprite->getTexture());
}

// The player's name is reassigned by every reload of the saved state during a match.
TEST_F(ScoreListObjectTest, RowKeepsItsOwnCopyOfTheName) {
    std::string name = "Renée";
    row->initScoreOfListObjectFirst(name.c_str(), 6, 10, 1, true);
    // Assigning a longer text may move the string's buffer, so a row that had stored only the
    // pointer would now read freed memory.
    name = "a much longer name that reallocates";
    EXPECT_EQ(row->playerName, "Renée");
    EXPECT_EQ(row->nameLabel->getString(), "Renée");
}

// If the name were used as a format, its % sequences would read arguments that don't exist, and %n
// would even write through one.
TEST_F(ScoreListObjectTest, NameIsTextNotAFormat) {
    row->initScoreOfListObjectFirst("%s%n%d", 6, 10, 1, false);
    EXPECT_EQ(row->nameLabel->getString(), "%s%n%d");
}

TEST_F(ScoreListObjectTest, StripOutlivesAPanelThatDropsIt) {
    row->initScoreOfListObjectFirst("Ivo", 6, 10, 1, false);
    auto* panel = engine::Node::create();
    panel->retain();
    panel->addChild(row->rowSprite);
    // Draining drops the references left over from creation, so the strip is held only by the
    // panel and by whoever retained it.
    engine::AutoreleasePool::instance().drain();
    panel->release(); // the panel (and the scene it was in) goes away first
    // Changing a label after the panel is gone shows that the row still keeps the strip, and with
    // it the labels, alive.
    row->rankLabel->setString("# 2");
    EXPECT_EQ(row->rankLabel->getString(), "# 2");
}

} // namespace
