// A track mark left behind a moving tank, or the wreck of a destroyed bot; it fades out and is
// then swept from its list.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

class TankHenji : public engine::Node {
public:
    static TankHenji* create();
    TankHenji() = default;

    // Set when the fade-out has ended; the owning pass then removes the mark.
    bool finished = false;
    engine::Sprite* sprite = nullptr;
    float worldX = 0.f;
    float worldY = 0.f;

    void initHenjiObjectFirst(float x, float y, const char* image);
};
