/*
 * Calls the bots' pass by hand, one call for one frame, and checks what it does to target,
 * position, life and fire. Each test builds a battle first, because that fills the shared globals
 * (enemyList, tankHero, camera offset, field size), then overwrites the few values its case
 * depends on. After passBots it reads the result back from the same globals.
 */
#include "tests/game/battle/BattleFixture.h"

#include "game/objects/BulletObject.h"
#include "game/objects/TankHenji.h"
#include "game/widgets/ProgressView.h"
#include "game/widgets/ScoreListObject.h"

#include <gtest/gtest.h>

using engine::Vec2;

namespace {
// Bots parked at world points; the hero sits at the screen centre with the camera at 0.
void park(EnemyTankObject* bot, float x, float y) {
    // World position and sprite have to agree: the sprite stands at world minus camera, so with
    // the camera at 0 both hold the same numbers.
    bot->posX = x;
    bot->posY = y;
    bot->bodySprite->setPosition(x - offSetX, y - offSetY);
}
} // namespace

TEST(GameSceneBotPass, TheHeroStaysTheTargetUnlessABotIsNearerByMoreThanAThirdOfH) {
    BattleFixture battle(3);
    GameScene* layer = battle.build();
    offSetX = offSetY = 0;
    groundWidth = groundHeight = 256; // field bounds well away from these positions
    const Vec2 hero = tankHero->bodySprite->getPosition();
    const float H = visibleSize.height;
    EnemyTankObject* bot = enemyList->objectAtIndex(0);
    for (size_t i = 1; i < 5; ++i)
        park(enemyList->objectAtIndex(i), 5000.f * float(i), 5000);
    park(bot, hero.x + 0.5f * H, hero.y);
    EnemyTankObject* rival = enemyList->objectAtIndex(1);
    struct Case {
        float rivalOffset; // from the bot
        bool rivalWins;
    };
    // The hero is 0.5 H from the bot. A rival at 0.2 H + 1 is nearer by just under 0.3 H and
    // loses; at 0.2 H - 1 it is nearer by just over 0.3 H and wins.
    for (const Case c : {Case{0.2f * H + 1, false}, Case{0.2f * H - 1, true}}) {
        park(rival, bot->posX + c.rivalOffset, bot->posY);
        // The hero is made the target again for each case, so both start from the same choice.
        bot->hasTarget = true;
        bot->targetId = tankHero->tankId;
        layer->passBots();
        EXPECT_EQ(bot->targetId, c.rivalWins ? rival->tankId : tankHero->tankId);
    }
}

TEST(GameSceneBotPass, BotsArePushedBackInsideTheWallsAndTurnTheOtherWay) {
    BattleFixture battle(3);
    GameScene* layer = battle.build();
    EnemyTankObject* bot = enemyList->objectAtIndex(0);
    // Both axes are out of bounds at once, right and below. Each wall negates turnCounter, so 12
    // goes to -12 and back to 12; with one axis out it would end at -12.
    bot->posX = 20 * groundWidth;
    bot->posY = -20 * groundHeight;
    bot->turnCounter = 12;
    bot->targetId = -1; // no target: no behaviour moves it this frame
    layer->passBots();
    EXPECT_FLOAT_EQ(bot->posX, 10 * groundWidth - 105);
    EXPECT_FLOAT_EQ(bot->posY, -6 * groundHeight + 105);
    EXPECT_EQ(bot->turnCounter, 12); // negated twice
}

TEST(GameSceneBotPass, AKilledBotIsReplacedAtOnceUnderANewNameWithItsScoreAndLevel) {
    BattleFixture battle(3);
    GameScene* layer = battle.build();
    EnemyTankObject* old = enemyList->objectAtIndex(2);
    // The pass drops the bot from the list and from its parent; this reference keeps it alive for
    // the comparisons further down.
    engine::RefPtr<EnemyTankObject> keep(old);
    old->life = -3;
    old->score = 420;
    old->level = 4;
    old->experience = 7;
    old->maxLife = 140;
    const int oldId = old->tankId;
    const size_t marks = henJiList->count();
    layer->passBots();
    EXPECT_EQ(enemyList->count(), 5u);
    EXPECT_FALSE(enemyList->containsObject(old));
    EXPECT_EQ(old->getParent(), nullptr);
    // The replacement is appended, so it is the last bot, and it takes the id nextTankId stood at.
    EnemyTankObject* fresh = enemyList->lastObject();
    EXPECT_EQ(fresh->tankId, 7);
    EXPECT_EQ(layer->nextTankId, 8);
    EXPECT_EQ(fresh->score, 420);
    EXPECT_EQ(fresh->level, 4);
    EXPECT_EQ(fresh->experience, 7);
    // The carried maximum also fills the new life: 140, not the -3 the old bot died with.
    EXPECT_FLOAT_EQ(fresh->maxLife, 140);
    EXPECT_FLOAT_EQ(fresh->life, 140);
    EXPECT_EQ(fresh->bodyImage, old->bodyImage);
    EXPECT_EQ(fresh->tankBaseType, old->tankBaseType);
    EXPECT_TRUE(fresh->shieldOn);
    EXPECT_FLOAT_EQ(fresh->lifeBar->getScaleX(), 1.4f);
    EXPECT_EQ(fresh->lifeBar->progressForeground->getChildrenCount(), 7u);
    EXPECT_GE(henJiList->count(), marks + 1); // the wreck

    // The new row shows the identity for a frame, then the carried score; the old row goes.
    ScoreListObject* row = scoreList->lastObject();
    EXPECT_EQ(row->tankId, 7);
    EXPECT_EQ(row->score, 7);
    layer->updateScoreList();
    EXPECT_EQ(row->score, 420);
    for (ScoreListObject* r : *scoreList)
        EXPECT_NE(r->tankId, oldId);
    // The hero's row and five bot rows: the replaced bot's row went in updateScoreList, not in the
    // bot pass.
    EXPECT_EQ(scoreList->count(), 6u);
}

TEST(GameSceneBotPass, FarBotsHoldTheirFireAndNearOnesFireAtTheirInterval) {
    BattleFixture battle(3);
    GameScene* layer = battle.build();
    offSetX = offSetY = 0;
    groundWidth = groundHeight = 256;
    // The counting below expects bot bullets alone, so whatever the build left on the list goes
    // first.
    bulletList->removeAllObjects();
    EnemyTankObject* bot = enemyList->objectAtIndex(0);
    for (size_t i = 1; i < 5; ++i) {
        EnemyTankObject* other = enemyList->objectAtIndex(i);
        park(other, 8000.f * float(i), 8000);
        other->targetId = tankHero->tankId; // they measure their (far) distance to the hero
        other->targetDistance = 1e6f;
    }
    const Vec2 hero = tankHero->bodySprite->getPosition();
    park(bot, hero.x + 1.2f * visibleSize.height, hero.y);
    bot->fireCounter = 0;
    bot->fireInterval = 3;
    // The distance is set together with the position, so the bot counts as far whether the pass
    // reads the stored value or measures again.
    bot->targetDistance = 1.2f * visibleSize.height;
    bot->targetId = tankHero->tankId;
    layer->passBots();
    // The bot was ready at 0 and still is: out of range the shot is held back, not spent.
    EXPECT_EQ(bot->fireCounter, 0);
    bot->posX = hero.x + 0.3f * visibleSize.height;
    bot->targetDistance = 0.3f * visibleSize.height;
    auto botBullets = [&] {
        int n = 0;
        for (BulletObject* b : *bulletList) {
            EXPECT_TRUE(b->isEnemyBullet);
            n += b->shooterId == bot->tankId;
        }
        return n;
    };
    int volleys = 0;
    for (int i = 0; i < 6; ++i) {
        const int before = botBullets();
        layer->passBots();
        // A pass that adds bullets counts as one volley, however many it adds. Six passes at an
        // interval of 3 give two.
        volleys += botBullets() > before;
    }
    EXPECT_EQ(volleys, 2);
    EXPECT_TRUE(bot->aimRequest);
}
