// A track mark left behind a moving tank, or the wreck of a destroyed bot; it fades out and is
// then swept from its list.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

class TankHenji : public engine::Node {
public:
    static TankHenji* create();
    TankHenji() = default;

    // How long a mark takes to fade out.
    static constexpr float kFadeSeconds = 5.f;

    // Set when the fade-out has ended; the owning pass then removes the mark.
    bool finished = false;
    engine::Sprite* sprite = nullptr;
    float worldX = 0.f;
    float worldY = 0.f;

    void initHenjiObjectFirst(float x, float y, const char* image);
    // One frame of the fade-out, the same steps a fade-out action of kFadeSeconds would take on
    // the sprite (from the opacity it has at the first step): the same opacity on the same
    // frame, and finished on the frame that action would end. Does nothing once finished.
    void stepFade(float dt);

private:
    float fadeElapsed_ = 0.f;
    uint8_t fadeFrom_ = 255;
    bool fadeStarted_ = false;
};
