/*
 * Builds a house whose onScreen equals its world position, as with no camera offset, until the
 * battle places it.
 */
#include "game/objects/HouseObject.h"

HouseObject* HouseObject::create() {
    return engine::createAutoreleased<HouseObject>();
}

void HouseObject::initHouseObjectFirst(float x, float y, const char* image) {
    sprite = engine::Sprite::create(image);
    sprite->setPosition(x, y);
    worldX = x;
    worldY = y;
    onScreen = engine::Vec2(x, y);
    addChild(sprite);
}
