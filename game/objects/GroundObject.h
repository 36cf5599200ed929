// A ground tile or a grass tile of the battlefield, drawn at its world position minus the
// camera offset.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

class GroundObject : public engine::Node {
public:
    static GroundObject* create();
    GroundObject() = default;

    engine::Sprite* sprite = nullptr;
    float worldX = 0.f;
    float worldY = 0.f;
    // Grass only: the tile currently hides the hero.
    bool tankInside = false;
    // Grass only: 1 for "grass_big_1.png", 2 for "grass_big_2.png"; ground tiles keep 1.
    int grassKind = 1;

    void initGroundObjectFirst(float x, float y, const char* image);
};
