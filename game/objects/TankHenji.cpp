/*
 * Fades track marks out step by step and recycles the finished ones by picture. A mark either
 * looks its step up in a shared TrackMarkFade, by the number of steps taken since it was laid, or
 * adds up its own time. stepFades advances the shared fade before the marks read it, and
 * countOwnFade carries a mark over to its own time when the steps stop being even. TrackMarkPool
 * takes swept marks in and resets them when they are laid again.
 */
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
    image_ = image;
    addChild(sprite);
}

// The picture and the sprite's place as a child stay as they are, since the pool matches by
// picture and keeps only marks with their sprite attached. The old fade is let go here, so the
// mark needs followFade again to share one.
void TankHenji::layAgain(float x, float y) {
    finished = false;
    sprite->setPosition(x, y);
    sprite->setRotation(0.f);
    sprite->setOpacity(255);
    worldX = x;
    worldY = y;
    fade_ = {};
    laidAt_ = 0;
    ownFade_ = false;
    fadeElapsed_ = 0.f;
    fadeFrom_ = 255;
    fadeStarted_ = false;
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
    // Taking over the time already spent lets the opacity go on from where it stands instead of
    // starting afresh.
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
    // A mark laid at step 40 reads the point after 3 steps once the fade stands at 43.
    const TrackMarkFade::Point& at = fade_->after(fade_->steps() - laidAt_);
    sprite->setOpacity(fadeFrom_ == 255 ? at.fullOpacity
                                        : engine::FadeTo::opacityAt(fadeFrom_, 0, at.progress));
    finished = at.progress >= 1.f;
}

// Hundreds of marks a frame: one pass over them, each step read from the fade's table.
void TankHenji::stepFades(const engine::RefArray<TankHenji>& marks, TrackMarkFade& fade, float dt) {
    // This must come before advance: the marks have to take over the time up to the previous step,
    // as stepFade then adds this dt itself.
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
    // The subtraction needs at least one point in the table, or last would wrap round. A mark
    // older than the table reads its last point.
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

engine::RefPtr<TankHenji> TrackMarkPool::layAgain(float x, float y, const char* image) {
    for (Kept& kept : kept_) {
        if (kept.marks.empty() || kept.image != image)
            continue;
        engine::RefPtr<TankHenji> mark = std::move(kept.marks.back());
        kept.marks.pop_back();
        mark->layAgain(x, y);
        return mark;
    }
    return {};
}

void TrackMarkPool::keep(engine::RefPtr<TankHenji> mark) {
    // The one reference allowed is this parameter's own, so the caller must hand its pointer over
    // and detach the mark first. The sprite's single reference is the mark's hold on it as a
    // child.
    const bool heldElsewhere = mark->referenceCount() != 1 || !mark->sprite ||
                               mark->sprite->referenceCount() != 1 ||
                               mark->sprite->getParent() != mark.get() ||
                               mark->getChildrenCount() != 1 || mark->getParent();
    if (!heldElsewhere) {
        auto kept = std::find_if(kept_.begin(), kept_.end(),
                                 [&mark](const Kept& k) { return k.image == mark->image(); });
        if (kept == kept_.end())
            kept = kept_.insert(kept_.end(), Kept{mark->image(), {}});
        // With 64 of this picture kept, the mark has not been moved from and falls through to lose
        // its sprite below.
        if (kept->marks.size() < kMostKept) {
            kept->marks.push_back(std::move(mark));
            return;
        }
    }
    if (mark->sprite) {
        // The mark was the picture's only holder: a pointer kept to it would dangle.
        mark->sprite->removeFromParent();
        mark->sprite = nullptr;
    }
}
