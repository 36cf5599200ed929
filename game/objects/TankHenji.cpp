/*
 * Shows a track mark or wreck sprite and fades it out over kFadeSeconds as stepFade() is called,
 * then flags it finished.
 */
#include "game/objects/TankHenji.h"

#include "engine/core/Action.h"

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

void TankHenji::stepFade(float dt) {
    if (finished)
        return;
    if (!fadeStarted_) {
        fadeStarted_ = true;
        // Read on the first step, so opacity set between init and that step counts.
        fadeFrom_ = sprite->getOpacity();
    }
    fadeElapsed_ += dt;
    const float t = engine::ActionInterval::progressAt(fadeElapsed_, kFadeSeconds);
    sprite->setOpacity(engine::FadeTo::opacityAt(fadeFrom_, 0, t));
    finished = t >= 1.f;
}
