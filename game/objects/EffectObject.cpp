/*
 * Makes autoreleased effects whose sprite and stored world position both start at the point given.
 */
#include "game/objects/EffectObject.h"

EffectObject* EffectObject::create() {
    return engine::createAutoreleased<EffectObject>();
}

void EffectObject::initEffectObjectFirst(float x, float y, const char* image) {
    sprite = engine::Sprite::create(image);
    sprite->setPosition(x, y);
    worldX = x;
    worldY = y;
    addChild(sprite);
}
