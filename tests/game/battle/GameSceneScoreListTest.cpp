#include "tests/game/battle/BattleFixture.h"

#include "game/widgets/ScoreListObject.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

TEST(GameSceneScoreList, RanksByScoreWithTiesToTheLaterTank) {
    BattleFixture battle(6);
    GameScene* layer = battle.build();
    tankHero->score = 50;
    const int scores[5] = {50, 10, 90, 10, 0};
    for (size_t i = 0; i < 5; ++i)
        enemyList->objectAtIndex(i)->score = scores[i];
    layer->updateScoreList();
    std::map<int, int> rankOf;
    for (ScoreListObject* row : *scoreList) {
        rankOf[row->tankId] = row->rank;
        EXPECT_EQ(row->rankLabel->getString(), "# " + std::to_string(row->rank));
        EXPECT_EQ(row->scoreLabel->getString(), std::to_string(row->score));
        const float h = layer->scoreBoard->getContentSize().height;
        EXPECT_FLOAT_EQ(row->rowSprite->getPositionY(), h - 0.15f * h * row->rank);
    }
    // ids: hero 1 (50), bots 2 (50), 3 (10), 4 (90), 5 (10), 6 (0)
    EXPECT_EQ(rankOf[4], 1);
    EXPECT_EQ(rankOf[2], 2);
    EXPECT_EQ(rankOf[1], 3);
    EXPECT_EQ(rankOf[5], 4);
    EXPECT_EQ(rankOf[3], 5);
    EXPECT_EQ(rankOf[6], 6);
}

// Scores that overtake each other and a tank that leaves, all in one update: every row still
// gets a rank of its own, 1 to the number of rows.
TEST(GameSceneScoreList, RanksAreDistinctInTheFrameScoresChange) {
    BattleFixture battle(7);
    GameScene* layer = battle.build();
    layer->updateScoreList();
    struct Step {
        int hero;
        int bots[5];
        bool dropFirstBot;
    };
    const Step steps[] = {
        {0, {0, 0, 0, 0, 0}, false},
        {5, {10, 0, 0, 0, 5}, false},    // a later row overtakes the earlier ones
        {5, {10, 10, 0, 0, 5}, false},   // a tie with an earlier row
        {30, {0, 20, 20, 25, 5}, false}, // the order turns round
        {30, {0, 20, 45, 25, 5}, true},  // the first bot is gone as others overtake
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.hero);
        if (step.dropFirstBot)
            enemyList->removeObjectAtIndex(0);
        tankHero->score = step.hero;
        for (size_t i = 0; i < enemyList->count(); ++i)
            enemyList->objectAtIndex(i)->score = step.bots[i + (step.dropFirstBot ? 1 : 0)];
        layer->updateScoreList();
        std::set<int> ranks;
        for (ScoreListObject* row : *scoreList)
            ranks.insert(row->rank);
        EXPECT_EQ(ranks.size(), scoreList->count());
        EXPECT_EQ(*ranks.begin(), 1);
        EXPECT_EQ(*ranks.rbegin(), int(scoreList->count()));
    }
    EXPECT_EQ(scoreList->count(), 5u);
}
