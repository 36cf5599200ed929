#include "game/objects/TankHenji.h"

#include "engine/core/Action.h"

#include <algorithm>
#include <vector>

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

void TankHenji::followFade(TrackMarkFade* fade) {
    fade_ = engine::RefPtr<TrackMarkFade>(fade);
    laidAt_ = fade->steps();
    ownFade_ = !fade->isEven();
    // Nothing else sets a mark's opacity: the one it is laid with is the one it has at its
    // first step.
    startFade();
}

void TankHenji::countOwnFade() {
    if (!followsEvenFade())
        return;
    fadeElapsed_ = fade_->after(fade_->steps() - laidAt_).elapsed;
    ownFade_ = true;
}

void TankHenji::startFade() {
    fadeStarted_ = true;
    fadeFrom_ = sprite->getOpacity();
}

void TankHenji::stepFade(float dt) {
    if (finished)
        return;
    if (!followsEvenFade()) {
        stepOnItsOwn(dt);
        return;
    }
    const TrackMarkFade::Point& at = fade_->after(fade_->steps() - laidAt_);
    sprite->setOpacity(fadeFrom_ == 255 ? at.fullOpacity
                                        : engine::FadeTo::opacityAt(fadeFrom_, 0, at.progress));
    finished = at.progress >= 1.f;
}

// Hundreds of marks a frame: one pass over them, each step read from the fade's table.
void TankHenji::stepFades(const engine::RefArray<TankHenji>& marks, TrackMarkFade& fade, float dt) {
    if (fade.isEven() && !fade.keepsEven(dt))
        for (TankHenji* mark : marks)
            mark->countOwnFade();
    fade.advance(dt);
    if (!fade.isEven()) {
        for (TankHenji* mark : marks)
            mark->stepFade(dt);
        return;
    }
    const std::vector<TrackMarkFade::Point>& points = fade.pointsSoFar();
    const unsigned long steps = fade.steps(), last = points.size() - 1;
    for (TankHenji* mark : marks) {
        if (mark->finished)
            continue;
        if (mark->fade_.get() != &fade || mark->ownFade_) {
            mark->stepFade(dt);
            continue;
        }
        const TrackMarkFade::Point& at = points[std::min(steps - mark->laidAt_, last)];
        mark->sprite->setOpacity(mark->fadeFrom_ == 255
                                     ? at.fullOpacity
                                     : engine::FadeTo::opacityAt(mark->fadeFrom_, 0, at.progress));
        mark->finished = at.progress >= 1.f;
    }
}

void TankHenji::stepOnItsOwn(float dt) {
    if (!fadeStarted_)
        startFade();
    fadeElapsed_ += dt;
    const float t = engine::ActionInterval::progressAt(fadeElapsed_, kFadeSeconds);
    sprite->setOpacity(engine::FadeTo::opacityAt(fadeFrom_, 0, t));
    finished = t >= 1.f;
}
