/*
 * Builds a pickup in two steps: an autoreleased node from create, then its sprite, place and id
 * from initToolsObjectFirst.
 */
#include "game/objects/ToolsForTank.h"

ToolsForTank* ToolsForTank::create() {
    return engine::createAutoreleased<ToolsForTank>();
}

void ToolsForTank::initToolsObjectFirst(float x, float y, const char* image, int id) {
    sprite = engine::Sprite::create(image);
    sprite->setPosition(x, y);
    worldX = x;
    worldY = y;
    onScreen = engine::Vec2(x, y);
    addChild(sprite);
    toolId = id;
}
