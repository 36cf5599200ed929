/*
 * Creates autoreleased tiles; init places the sprite and records the same point as the world
 * position.
 */
#include "game/objects/GroundObject.h"

GroundObject* GroundObject::create() {
    return engine::createAutoreleased<GroundObject>();
}

void GroundObject::initGroundObjectFirst(float x, float y, const char* image) {
    sprite = engine::Sprite::create(image);
    sprite->setPosition(x, y);
    worldX = x;
    worldY = y;
    addChild(sprite);
}
