// One flying shell: a data carrier the battle moves, tests and removes. Its sprite flies in
// screen points, untouched by the camera.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

class BulletObject : public engine::Node {
public:
    static BulletObject* create();
    BulletObject() = default;

    engine::Sprite* sprite = nullptr;
    int flightFrames = 0;
    // A bullet that hit nothing bursts when flightFrames reaches this.
    int flightLimit = 10;
    // Bots' bullets hit the hero and other bots; the hero's hit bots.
    bool isEnemyBullet = false;
    bool finished = false;
    int bulletKind = 0;
    // tankId of the tank that fired.
    int shooterId = 0;
    float power = 0.f;
    float bulletScale = 0.f;
    // Points added to the sprite's position every frame.
    float velocityX = 0.f;
    float velocityY = 0.f;

    // Leaves the sprite's rotation at 0: the firing code turns it to the shot's direction.
    void initEasyBullet(float x, float y, const char* image, int bulletKind, float velocityX,
                        float velocityY, float scale, bool isEnemyBullet, float power,
                        int shooterId);
};
