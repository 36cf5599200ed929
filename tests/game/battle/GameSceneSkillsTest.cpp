/*
 * Applies the numbered skills to the hero and to a bot and compares their fields before and after.
 * The fixture's build() returns the scene, and the tanks are then read through the shared tankHero
 * and enemyList, so it has to run first. Skills 1 and 2 are checked directly, while 3 to 10 also
 * go through one flat snapshot, which shows whether a skill touched a field that is not its own.
 */
#include "tests/game/battle/BattleFixture.h"

#include "game/objects/TankLife.h"
#include "game/widgets/ProgressView.h"

#include <gtest/gtest.h>

namespace {
// The fields skills 3 to 10 change, in skill order.
struct SkillFields {
    // Skill s sits at index s - 3, so skill 3 is values[0] and skill 10 is values[7]; fieldsOf and
    // the steps table must keep this order.
    float values[8];
};
template <class Tank> SkillFields fieldsOf(const Tank& t) {
    return {{t.maxLife, t.lifeRegen, float(t.lifePickupAmount), float(t.expBonus),
             float(t.bulletsPerShot), t.hitRecoverRate, t.attackPower, float(t.fireInterval)}};
}
} // namespace

TEST(GameSceneSkills, SkillsChangeTheHeroAndShowTheirBanner) {
    struct Case {
        int skill;
        const char* banner;
    };
    for (const Case c :
         {Case{1, "Big Tank,More Defence Armor!"}, Case{2, "Move Faster!"}, Case{3, "More Life!"},
          Case{4, "Quike Recover!"}, Case{5, "Recover Life More!"}, Case{6, "More Experience!"},
          Case{7, "More Bullet!"}, Case{8, "Hit And Recover!"}, Case{9, "More Fire Power!"},
          Case{10, "Increase Fire Speed!"}}) {
        SCOPED_TRACE(c.skill);
        // A new battle for each skill, so that no earlier skill's change or banner is left over.
        BattleFixture battle(12);
        GameScene* layer = battle.build();
        const float defense = tankHero->defense, speed = tankHero->moveSpeed;
        const int bullets = tankHero->bulletsPerShot, interval = tankHero->fireInterval;
        layer->applyHeroSkill(c.skill);
        ASSERT_NE(layer->upgradeLabel, nullptr);
        auto* text = dynamic_cast<engine::Label*>(layer->upgradeLabel->getChildren().at(0));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getString(), c.banner);
        if (c.skill == 1) {
            EXPECT_FLOAT_EQ(tankHero->defense, defense + 10);
            EXPECT_FLOAT_EQ(tankHero->bodySprite->getScale(), 1.1f);
        }
        if (c.skill == 2) {
            EXPECT_FLOAT_EQ(tankHero->moveSpeed, speed + 1);
        }
        if (c.skill == 7) {
            EXPECT_EQ(tankHero->bulletsPerShot, bullets + 1);
        }
        if (c.skill == 10) {
            EXPECT_EQ(tankHero->fireInterval, interval - 2);
        }
    }
}

TEST(GameSceneSkills, BotSkillsDifferAfterAKillAndAfterAPickup) {
    BattleFixture battle(2);
    GameScene* layer = battle.build();
    EnemyTankObject* bot = enemyList->objectAtIndex(0);
    const float defense = bot->defense;
    layer->applyBotSkill(bot, 1, false);
    EXPECT_FLOAT_EQ(bot->defense, defense);
    EXPECT_FLOAT_EQ(bot->bodySprite->getScale(), bot->tankScale);
    layer->applyBotSkill(bot, 1, true);
    EXPECT_FLOAT_EQ(bot->defense, defense + 10);
    layer->applyBotSkill(bot, 2, true);
    EXPECT_FLOAT_EQ(bot->speedBonus, 1);
    layer->applyBotSkill(bot, 2, false);
    // Bonuses add up: the 1 from the call above stays and this variant adds a share of the screen
    // height, 1.28 at a height of 640, for 2.28 in all.
    EXPECT_FLOAT_EQ(bot->speedBonus, 1 + 0.002f * visibleSize.height);
    const float maxLife = bot->maxLife;
    layer->applyBotSkill(bot, 3, false);
    EXPECT_FLOAT_EQ(bot->maxLife, maxLife + 20);
    EXPECT_FLOAT_EQ(bot->lifeBar->getScaleX(), bot->maxLife / 100);
}

TEST(GameSceneSkills, MoreLifeAtAHundredGivesSixTicks) {
    BattleFixture battle(2);
    battle.build();
    ProgressView* bar = tankHero->lifeBar;
    tankHero->maxLife = tankHero->life = 100;
    tankparts::addMoreLife(*tankHero);
    EXPECT_FLOAT_EQ(tankHero->maxLife, 120);
    EXPECT_FLOAT_EQ(tankHero->life, 120);
    EXPECT_FLOAT_EQ(bar->getScaleX(), 1.2f);
    ASSERT_EQ(bar->progressForeground->getChildrenCount(), 6u);
    const float width = bar->progressBackground->getContentSize().width;
    // Tick k stands at k sixths of the width, so the first is on the left edge and the last at
    // 5/6, with none on the right end.
    for (size_t k = 0; k < 6; ++k)
        EXPECT_NEAR(bar->progressForeground->getChildren()[k]->getPositionX(), width * k / 6.f,
                    1e-3);
    EXPECT_FLOAT_EQ(bar->getCurrentProgress(), 120);
}

TEST(GameSceneSkills, SkillsThreeToTenChangeTheHeroAndABotAlike) {
    const float steps[8] = {20, 0.5f, 10, 5, 1, 0.1f, 5, -2};
    for (int skill = 3; skill <= 10; ++skill) {
        SCOPED_TRACE(skill);
        BattleFixture battle(2);
        GameScene* layer = battle.build();
        EnemyTankObject* bot = enemyList->objectAtIndex(0);
        const SkillFields hero = fieldsOf(*tankHero), botBefore = fieldsOf(*bot);
        layer->applyHeroSkill(skill);
        layer->applyBotSkill(bot, skill, true);
        // Both tanks are read after both calls, so a skill that also reached the other tank would
        // show as a double step, such as 40 instead of 20 for skill 3.
        const SkillFields heroAfter = fieldsOf(*tankHero), botAfter = fieldsOf(*bot);
        for (int f = 0; f < 8; ++f) {
            // For skill 5 the index is 2 and the expected step 10; the other seven fields must not
            // move.
            const float step = f == skill - 3 ? steps[f] : 0.f;
            EXPECT_FLOAT_EQ(heroAfter.values[f] - hero.values[f], step) << "field " << f;
            EXPECT_FLOAT_EQ(botAfter.values[f] - botBefore.values[f], step) << "field " << f;
        }
    }
}
