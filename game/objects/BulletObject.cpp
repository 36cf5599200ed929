/*
 * Builds autoreleased shells from the values the firing code passes; the sprite is added as a
 * child, so it is drawn with its bullet.
 */
#include "game/objects/BulletObject.h"

BulletObject* BulletObject::create() {
    return engine::createAutoreleased<BulletObject>();
}

// flightFrames, flightLimit and finished keep their header defaults.
void BulletObject::initEasyBullet(float x, float y, const char* image, int kind, float vx, float vy,
                                  float scale, bool enemyBullet, float shotPower, int shooter) {
    power = shotPower;
    isEnemyBullet = enemyBullet;
    shooterId = shooter;
    sprite = engine::Sprite::create(image);
    sprite->setPosition(x, y);
    sprite->setScale(scale);
    addChild(sprite);
    bulletScale = scale;
    bulletKind = kind;
    velocityX = vx;
    velocityY = vy;
}
