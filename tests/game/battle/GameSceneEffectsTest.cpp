// Effects on the field: an explosion's animation takes the frames the sheet cache holds when it
// starts, even when the cache has changed since the last explosion of that kind.
#include "tests/game/battle/BattleFixture.h"

#include "game/objects/EffectObject.h"

#include "engine/core/Action.h"
#include "engine/core/Sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// An explosion shows each frame on the step a sequence of its animation and a call-back would,
// and is finished (and swept by the pass) on the step that call-back would run; a looping one
// never finishes.
TEST(GameSceneEffects, AnExplosionEndsOnTheStepItsLastFrameShows) {
    BattleFixture battle{3};
    GameScene* layer = battle.build();
    layer->unscheduleUpdate(); // its passes run by hand below
    layer->setHitAnimation(100, 100, "hitTank_explotion1.plist", "hitTank_explotion1.png",
                           "hitTank_explotion1_", 21, false, false, 1.5f, 0.05f);
    engine::RefPtr<EffectObject> effect(effectList->lastObject());
    engine::RefPtr<engine::Sprite> sprite(effect->sprite); // outlives the sweep
    layer->setHitAnimation(100, 100, "hitTank_explotion1.plist", "hitTank_explotion1.png",
                           "hitTank_explotion1_", 21, true, false, 1.5f, 0.05f);
    engine::RefPtr<EffectObject> looping(effectList->lastObject());

    std::vector<engine::SpriteFrame*> frames;
    for (int i = 1; i <= 21; ++i)
        frames.push_back(engine::SpriteFrameCache::instance().getSpriteFrameByName(
            "hitTank_explotion1_" + std::to_string(i) + ".png"));
    engine::RefPtr<engine::Sprite> reference(engine::Sprite::create("emptySprite.png"));
    layer->addChild(reference.get());
    bool ended = false;
    reference->runAction(engine::Sequence::create(
        engine::Animate::create(engine::Animation::createWithSpriteFrames(frames, 0.05f)),
        engine::CallFunc::create([&ended] { ended = true; })));

    int endedAt = -1;
    for (int step = 1; step <= 40; ++step) {
        battle.step();
        layer->passEffects();
        ASSERT_EQ(sprite->getSpriteFrame(), reference->getSpriteFrame()) << step;
        ASSERT_EQ(effect->finished, ended) << step;
        ASSERT_EQ(effectList->containsObject(effect.get()), !ended) << step;
        ASSERT_FALSE(looping->finished) << step;
        if (ended && endedAt < 0)
            endedAt = step;
    }
    EXPECT_EQ(endedAt, 32); // 21 frames of 0.05 s at 30 steps a second
}
