#include "game/objects/TankHenji.h"

TankHenji* TankHenji::create() {
    return engine::createAutoreleased<TankHenji>();
}

void TankHenji::initHenjiObjectFirst(float x, float y, const char* image) {
    sprite = engine::Sprite::create(image);
    sprite->setPosition(x, y);
    worldX = x;
    worldY = y;
    addChild(sprite);
}
