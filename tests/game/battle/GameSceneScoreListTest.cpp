#include "tests/game/battle/BattleFixture.h"

#include "game/widgets/ScoreListObject.h"

#include <gtest/gtest.h>

#include <map>

TEST(GameSceneScoreList, RanksByScoreWithTiesToTheLaterTank) {
    BattleFixture battle(6);
    GameScene* layer = battle.build();
    tankHero->score = 50;
    const int scores[5] = {50, 10, 90, 10, 0};
    for (size_t i = 0; i < 5; ++i)
        enemyList->objectAtIndex(i)->score = scores[i];
    layer->updateScoreList();
    layer->updateScoreList(); // ranks settle once every row has the new scores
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
