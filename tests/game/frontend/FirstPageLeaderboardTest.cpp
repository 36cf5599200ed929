/*
 * Opens the front page's leaderboard through its button and checks the rows it builds against the
 * saved state. The rows are read from the global leadboardList: indexes 0 to 9 are the ranked rows
 * and index 10 is the player's own. Both tests set up the store first, then build the page, then
 * tap, because the rows show what was saved by then.
 */
#include "tests/game/frontend/FrontPageFixture.h"

#include "game/widgets/ScoreListObject.h"

#include <gtest/gtest.h>

namespace {

using engine::TouchEventType;

// Returns the first direct child of the panel that is a button, or null if there is none. The
// panel must be open, since its pointer is dereferenced unchecked.
engine::Button* exitButtonOf(const FirstPage* page) {
    for (engine::Node* child : page->leaderboardPanel->getChildren())
        if (auto* button = dynamic_cast<engine::Button*>(child))
            return button;
    return nullptr;
}

TEST(FirstPageLeaderboard, AFirstRunShowsTheDefaultRowsInStoredOrderAndThePlayersRow) {
    FrontPageFixture front;
    FirstPage* page = front.build();
    front.tap(page->leaderboardButton);
    ASSERT_TRUE(page->isLeaderboardOpen);
    ASSERT_NE(page->leaderboardPanel, nullptr);
    EXPECT_EQ(page->leaderboardPanel->getParent(), page);
    EXPECT_EQ(page->leaderboardPanel->getLocalZOrder(), 666);
    ASSERT_EQ(leadboardList->count(), 11u);

    // Not sorted: row 6 (968961) outscores row 1 (156898), so these values fail if the rows are
    // ever ordered by score.
    const int scores[10] = {156898, 139876, 128966, 101010, 100031,
                            968961, 925345, 908673, 887683, 863561};
    const int pool[10] = {35, 55, 0, 10, 5, 76, 65, 81, 83, 95};
    const float ph = page->leaderboardPanel->getContentSize().height;
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i + 1);
        ScoreListObject* row = leadboardList->objectAtIndex(size_t(i));
        EXPECT_EQ(row->rankLabel->getString(), std::to_string(i + 1));
        EXPECT_EQ(row->nameLabel->getString(), DateSave::namePool[pool[i]]);
        EXPECT_EQ(row->scoreLabel->getString(), std::to_string(scores[i]));
        EXPECT_EQ(row->rowSprite->getParent(), page->leaderboardPanel);
        EXPECT_FLOAT_EQ(row->rowSprite->getScale(), 1.1f);
        // Row 1 sits at 0.88 of the panel height and row 10 at 0.88 - 9 * 0.08 = 0.16, so the
        // player's row at 0.08 is one more step down.
        EXPECT_NEAR(row->rowSprite->getPositionY(), 0.88f * ph - 0.08f * ph * float(i), 1e-3);
    }
    ScoreListObject* own = leadboardList->objectAtIndex(10);
    EXPECT_EQ(own->nameLabel->getString(), "player0128");
    EXPECT_EQ(own->scoreLabel->getString(), "1");
    EXPECT_EQ(own->rankLabel->getString(), "16785");
    EXPECT_FLOAT_EQ(own->rowSprite->getScale(), 1.2f);
    EXPECT_NEAR(own->rowSprite->getPositionY(), 0.08f * ph, 1e-3);

    // A second press while it is open is ignored.
    page->btnLeadboard_Callback(nullptr, TouchEventType::ENDED, page->leaderboardButton);
    EXPECT_EQ(leadboardList->count(), 11u);

    // The exit button closes it; a new opening builds every row again from the store.
    engine::Button* exit = exitButtonOf(page);
    ASSERT_NE(exit, nullptr);
    EXPECT_FLOAT_EQ(exit->getScale(), 0.5f);
    front.tap(exit);
    EXPECT_FALSE(page->isLeaderboardOpen);
    EXPECT_EQ(page->leaderboardPanel, nullptr);
    front.step();
    front.tap(page->leaderboardButton);
    EXPECT_TRUE(page->isLeaderboardOpen);
    // Closing drops the panel but not the list entries: 11 old rows plus 11 new ones. Indexes 0 to
    // 10 still name the rows of the first opening.
    EXPECT_EQ(leadboardList->count(), 22u);
}

TEST(FirstPageLeaderboard, ThePlayerWhoEnteredRowTenSeesPositionTen) {
    FrontPageFixture front([] {
        DateSave::player_Name = "%s%n Zoë";
        DateSave::player_Score = 863561;
    });
    // The saved score equals row 10's 863561, so this single point makes 863562 and takes the row.
    DateSave::bankMatch(1, 0); // one point above row 10
    FirstPage* page = front.build();
    front.tap(page->leaderboardButton);
    ASSERT_EQ(leadboardList->count(), 11u);
    ScoreListObject* row10 = leadboardList->objectAtIndex(9);
    ScoreListObject* own = leadboardList->objectAtIndex(10);
    // The name is shown as typed, never read as a format.
    EXPECT_EQ(row10->nameLabel->getString(), "%s%n Zoë");
    EXPECT_EQ(row10->scoreLabel->getString(), "863562");
    EXPECT_EQ(row10->rankLabel->getString(), "10");
    // The own row repeats the position won, where a first run shows 16785.
    EXPECT_EQ(own->rankLabel->getString(), "10");
    EXPECT_EQ(own->nameLabel->getString(), "%s%n Zoë");
    EXPECT_EQ(own->scoreLabel->getString(), "863562");
}

} // namespace
