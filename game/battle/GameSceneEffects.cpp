// What the player sees and hears of a hit or a shot: one-shot animations on the field, sound
// effects, the screen shake, track marks, and the call-backs that end short-lived things.
#include "game/battle/BattleGlobals.h"
#include "game/battle/GameScene.h"

#include "engine/audio/Audio.h"
#include "engine/core/Action.h"
#include "engine/core/Format.h"
#include "engine/core/Sprite.h"

#include "game/objects/EffectObject.h"
#include "game/objects/TankHenji.h"
#include "game/widgets/Shake.h"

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

void GameScene::playSound(const char* file) {
    if (isplaySound)
        Audio::instance().playEffect(file, false, 1.f, 0.f, 1.f);
}

void GameScene::shakeScreen() {
    if (gameScene)
        gameScene->runAction(Shake::create(0.05f, 0.005f * visibleSize.width));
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
