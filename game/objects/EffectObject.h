// A short visual effect (explosion, flash) at a world position.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

class EffectObject : public engine::Node {
public:
    static EffectObject* create();
    EffectObject() = default;

    engine::Sprite* sprite = nullptr;
    float worldX = 0.f;
    float worldY = 0.f;
    // Set when the effect has played; the owning pass then removes it.
    bool finished = false;

    void initEffectObjectFirst(float x, float y, const char* image);
};
