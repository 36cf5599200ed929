// Effects on the field: an explosion's animation takes the frames the sheet cache holds when it
// starts, even when the cache has changed since the last explosion of that kind.
#include "tests/game/battle/BattleFixture.h"

#include "game/objects/EffectObject.h"

#include "engine/core/Sprite.h"

#include <gtest/gtest.h>

TEST(GameSceneEffects, AnExplosionPlaysTheFramesTheSheetCacheHoldsWhenItStarts) {
    BattleFixture battle{3};
    GameScene* layer = battle.build();
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::instance();
    auto explode = [&] {
        layer->setHitAnimation(100, 100, "hitTank_explotion1.plist", "hitTank_explotion1.png",
                               "hitTank_explotion1_", 21, false, false, 1.5f, 0.05f);
        engine::Sprite* sprite = effectList->lastObject()->sprite;
        battle.step();
        return sprite->getSpriteFrame();
    };
    engine::SpriteFrame* sheetFirst = explode();
    ASSERT_NE(sheetFirst, nullptr);
    EXPECT_EQ(sheetFirst, cache.getSpriteFrameByName("hitTank_explotion1_1.png"));

    // The first frame replaced (the old one goes with the cache's reference).
    engine::SpriteFrame* other =
        engine::SpriteFrame::create(sheetFirst->getTexture(), engine::Rect(0, 0, 4, 4));
    cache.addSpriteFrame(other, "hitTank_explotion1_1.png");
    EXPECT_EQ(explode(), other);

    // The cache emptied and the sheet loaded again: its frames, not the ones gone.
    cache.removeAll();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("hitTank_explotion1.plist"));
    engine::SpriteFrame* reloaded = explode();
    EXPECT_EQ(reloaded, cache.getSpriteFrameByName("hitTank_explotion1_1.png"));
    EXPECT_NE(reloaded, other);
}
