// A house: a wall segment that stops bullets and that bots steer away from.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

#include "game/objects/TankParts.h"

class HouseObject : public engine::Node {
public:
    static HouseObject* create();
    HouseObject() = default;

    // Its width is used for both sides of the house box.
    engine::Sprite* sprite = nullptr;
    float worldX = 0.f;
    float worldY = 0.f;
    // Where the camera shows it (world place minus the camera offset), as the battle placed it
    // last; the sprite itself stands at the world place under the field's camera node.
    engine::Vec2 onScreen;

    void initHouseObjectFirst(float x, float y, const char* image);

    // The box bots steer off: the picture where it stands, its width on both sides.
    tankparts::BoxEdges box() const {
        const float w = sprite->getContentSize().width;
        return tankparts::BoxEdges(onScreen.x, onScreen.y, w, w);
    }
};
