/*
 * Checks which tanks a new battle puts on the field: bot body types by lifetime score, colours and
 * ids, the head start of online bots, and the hero's images. Saved values are set in the lambda
 * given to BattleFixture, because the tanks are chosen while the battle is built. Where a choice
 * is random, several seeds are tried and bounds are checked in place of exact values. The results
 * are read from the global enemyList, scoreList and tankHero.
 */
#include "tests/game/battle/BattleFixture.h"

#include "game/objects/TankUpgradeObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Texture.h"

TEST(GameSceneSpawning, BotBodiesFollowTheLifetimeScoreBand) {
    struct Case {
        int lifetimeScore;
        int strongest;
    };
    // The pairs sit on the edges of the bands: 1000 still allows type 1 alone, 1001 brings type 2,
    // and 6000 to 6001 brings type 3. A negative score falls into the lowest band.
    for (const Case c : {Case{-5, 1}, Case{1000, 1}, Case{1001, 2}, Case{6000, 2}, Case{6001, 3},
                         Case{50001, 5}, Case{80001, 6}}) {
        SCOPED_TRACE(c.lifetimeScore);
        for (unsigned seed : {1u, 2u, 3u}) {
            BattleFixture battle(seed, [&] { DateSave::player_Score = c.lifetimeScore; });
            battle.build();
            ASSERT_EQ(enemyList->count(), 5u);
            for (size_t i = 0; i < 5; ++i) {
                const int type = enemyList->objectAtIndex(i)->tankBaseType;
                EXPECT_GE(type, 1);
                EXPECT_LE(type, c.strongest);
                // The third bot has the strongest type of the band whatever the seed; the others
                // may draw anything from 1 up to it.
                if (i == 2 || c.strongest == 1) {
                    EXPECT_EQ(type, c.strongest);
                }
            }
        }
    }
}

TEST(GameSceneSpawning, BotColoursCycleTwoThreeOneAndASixthBotIsRefused) {
    BattleFixture battle(4, [] { DateSave::player_Score = 10; });
    GameScene* layer = battle.build();
    const char* expected[5] = {"tank_base_1_color1_1.png", "tank_base_1_color2_1.png",
                               "tank_base_1_1.png", "tank_base_1_color1_1.png",
                               "tank_base_1_color2_1.png"};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(enemyList->objectAtIndex(i)->bodyImage, expected[i]);
        EXPECT_EQ(enemyList->objectAtIndex(i)->tankId, int(i) + 2);
    }
    // Five bots use colours 2, 3, 1, 2, 3, so the cycle stands at 3.
    EXPECT_EQ(layer->botColourCycle, 3);
    const size_t rows = scoreList->count();
    // The refusal must leave no trace: no id used up, no step in the colour cycle and no extra row
    // in the score list.
    layer->addEnemyTank(true);
    EXPECT_EQ(enemyList->count(), 5u);
    EXPECT_EQ(layer->nextTankId, 7);
    EXPECT_EQ(layer->botColourCycle, 3);
    EXPECT_EQ(scoreList->count(), rows);
}

TEST(GameSceneSpawning, OnlyOnlineBotsAfterTheFirstGetAHeadStart) {
    bool someHeadStart = false;
    for (unsigned seed = 1; seed <= 8; ++seed) {
        BattleFixture offline(seed, [] { DateSave::playModeChoosed = 1; });
        offline.build();
        for (EnemyTankObject* bot : *enemyList) {
            EXPECT_EQ(bot->upgradePool->count(), 16u);
            EXPECT_EQ(bot->score, 0);
        }
    }
    for (unsigned seed = 1; seed <= 8; ++seed) {
        BattleFixture online(seed, [] { DateSave::playModeChoosed = 2; });
        online.build();
        EXPECT_EQ(enemyList->objectAtIndex(0)->upgradePool->count(), 16u);
        EXPECT_EQ(enemyList->objectAtIndex(0)->score, 0);
        for (size_t i = 1; i < 5; ++i) {
            // Cards missing from the full pool of 16 are the upgrades already given. The bound
            // grows with the index: at most 1 for the second bot and 7 for the fifth.
            const size_t used = 16 - enemyList->objectAtIndex(i)->upgradePool->count();
            EXPECT_LE(used, 2 * i - 1); // floor(u * n * 2) < 2n
            someHeadStart |= used > 0;
        }
    }
    // A single bot may draw zero, so the head start is asked for once across all eight seeds.
    EXPECT_TRUE(someHeadStart);
}

TEST(GameSceneSpawning, HeroImagesFollowTheSavedChoiceWithFallbacks) {
    struct Case {
        int body, turret, colour;
        const char* bodyImage;
        const char* turretImage;
    };
    // Colour 1 has no suffix and colour 4 gives color3, one less than the saved number. An unknown
    // body 9 or turret 9 falls back to the plain first image without affecting the other part, but
    // an unknown colour 7 sends both back to it.
    for (const Case c : {Case{3, 3, 1, "tank_base_3_1.png", "tank_canno_3.png"},
                         Case{3, 3, 4, "tank_base_3_color3_1.png", "tank_canno_3_color_3.png"},
                         Case{9, 2, 2, "tank_base_1_1.png", "tank_canno_2_color_1.png"},
                         Case{2, 2, 7, "tank_base_1_1.png", "tank_canno_1.png"},
                         Case{6, 9, 1, "tank_base_6_1.png", "tank_canno_1.png"}}) {
        SCOPED_TRACE(c.bodyImage);
        // Without content every image asked for is listed as missing, in order.
        BattleFixture battle(
            2,
            [&] {
                DateSave::tankBaseType = c.body;
                DateSave::tankTurretType = c.turret;
                DateSave::tankColorType = c.colour;
            },
            /*withContent=*/false);
        battle.build();
        const auto& asked = engine::TextureCache::instance().missingFiles();
        EXPECT_NE(std::find(asked.begin(), asked.end(), c.bodyImage), asked.end());
        EXPECT_NE(std::find(asked.begin(), asked.end(), c.turretImage), asked.end());
        // Only the image falls back; the field keeps the saved number, even 9.
        EXPECT_EQ(tankHero->tankBaseType, c.body);
        EXPECT_EQ(tankHero->bodySprite->getPosition(),
                  engine::Vec2(0.5f * visibleSize.width, 0.5f * visibleSize.height));
        EXPECT_TRUE(tankHero->shieldOn);
        EXPECT_EQ(tankHero->getLocalZOrder(), 66);
    }
}
