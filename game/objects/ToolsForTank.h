// A pickup on the field: an experience stone (type 1) or a repair box (type 5). A collected
// pickup hides and comes back after respawnFrames frames.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

class ToolsForTank : public engine::Node {
public:
    static ToolsForTank* create();
    ToolsForTank() = default;

    bool taken = false;
    engine::Sprite* sprite = nullptr;
    float worldX = 0.f;
    float worldY = 0.f;
    // Where the camera shows it (world place minus the camera offset), as the battle placed it
    // last; the sprite itself stands at the world place under the field's camera node.
    engine::Vec2 onScreen;
    // Unique within a match once init has stored it.
    int toolId = 1;
    // 1 experience stone, 5 repair box.
    int toolType = 0;
    int respawnFrames = 1000;
    // Counts frames while taken; the pickup returns when it reaches a multiple of respawnFrames.
    int hiddenFrames = 1;

    void initToolsObjectFirst(float x, float y, const char* image, int toolId);
};
