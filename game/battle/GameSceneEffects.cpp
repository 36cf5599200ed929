// One-shot animations on the field and the call-backs that end short-lived things.
#include "game/battle/BattleGlobals.h"
#include "game/battle/GameScene.h"

#include "engine/core/Action.h"
#include "engine/core/Format.h"
#include "engine/core/Sprite.h"

#include "game/objects/EffectObject.h"
#include "game/objects/TankHenji.h"

#include <vector>

using namespace engine;

void GameScene::setHitAnimation(float x, float y, const char* sheetFile, const char* textureFile,
                                const char* framePrefix, int frames, bool loop, bool flipX,
                                float scale, float frameDelay) {
    (void)textureFile; // the sheet names its own texture
    auto* effect = EffectObject::create();
    effect->initEffectObjectFirst(offSetX + x, offSetY + y, "emptySprite.png");
    addChild(effect, 668);
    effectList->addObject(effect);

    Sprite* sprite = effect->sprite;
    sprite->stopAllActions();
    sprite->setFlippedX(flipX);
    sprite->setPosition(offSetX + x, offSetY + y);
    sprite->setScale(scale);

    SpriteFrameCache::instance().addSpriteFramesWithFile(sheetFile);
    Animation* animation = Animation::create();
    for (int i = 1; i <= frames; ++i)
        animation->addSpriteFrameWithName(format("%s%d.png", framePrefix, i));
    animation->setDelayPerUnit(frameDelay);

    ActionInterval* play = Animate::create(animation);
    if (loop) {
        sprite->runAction(RepeatForever::create(play));
        return;
    }
    sprite->runAction(Sequence::create(
        play,
        CallFuncND::create([this](Node* n, void* d) { removeEffectObjectSprite(n, d); }, effect)));
}

void GameScene::removeTankFireSprite(Node* node) {
    node->removeFromParent();
}

void GameScene::removeEffectObjectSprite(Node*, void* effect) {
    static_cast<EffectObject*>(effect)->finished = true;
}

void GameScene::removeTankYinSprite(Node*, void* mark) {
    static_cast<TankHenji*>(mark)->finished = true;
}

bool GameScene::isRectCollision(Rect a, Rect b) {
    const double ax = a.origin.x, ay = a.origin.y, aw = a.size.width, ah = a.size.height;
    const double bx = b.origin.x, by = b.origin.y, bw = b.size.width, bh = b.size.height;
    if (ax + aw / 2 < bx - bw / 2)
        return false;
    if (ax - aw / 2 > bx + bw / 2)
        return false;
    if (ay + ah / 2 < by - bh / 2)
        return false;
    if (ay - ah / 2 > by + bh / 2)
        return false;
    return true;
}

void GameScene::addTrackMark(float worldX, float worldY, float rotation, const char* image) {
    auto* mark = TankHenji::create();
    mark->initHenjiObjectFirst(worldX, worldY, image);
    mark->sprite->setRotation(rotation);
    mark->sprite->setPosition(worldX - offSetX, worldY - offSetY);
    addChild(mark, 1);
    henJiList->addObject(mark);
    mark->sprite->runAction(Sequence::create(
        FadeOut::create(5.f),
        CallFuncND::create([this](Node* n, void* d) { removeTankYinSprite(n, d); }, mark)));
}
