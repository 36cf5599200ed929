#include "engine/core/Transition.h"

#include "engine/core/App.h"
#include "engine/core/detail/ActionTime.h"
#include "engine/render/RenderContext.h"

#include <algorithm>

namespace engine {

bool Transition::initWithDuration(float duration, Scene* in) {
    if (!in || !Scene::init())
        return false;
    duration_ = std::max(0.f, duration);
    in_ = in;
    // The scene on screen now is the one that leaves. Replacing a transition that is still
    // running hands over from its incoming scene (the app completes the old transition first).
    Scene* current = App::instance().getRunningScene();
    if (auto* running = dynamic_cast<Transition*>(current))
        current = running->getInScene();
    out_ = current == in ? nullptr : current;
    return true;
}

float Transition::getProgress() const {
    if (finished_ || detail::reachedEnd(elapsed_, duration_))
        return 1.f;
    return std::clamp(elapsed_ / duration_, 0.f, 1.f);
}

void Transition::onEnter() {
    Scene::onEnter();
    if (out_)
        out_->onExitTransitionDidStart();
    in_->onEnter();
    progressChanged(0.f);
}

void Transition::onExit() {
    Scene::onExit();
    if (finished_)
        return;
    // Torn down part-way (the app's reset): both scenes are still running.
    if (out_) {
        out_->onExit();
        out_->cleanup();
    }
    in_->onExit();
    in_->cleanup();
}

void Transition::advance(float dt) {
    if (finished_)
        return;
    elapsed_ += dt;
    if (detail::reachedEnd(elapsed_, duration_))
        finish();
    else
        progressChanged(getProgress());
}

void Transition::finish() {
    if (finished_)
        return;
    finished_ = true;
    progressChanged(1.f);
    in_->onEnterTransitionDidFinish();
    if (out_) {
        out_->onExit();
        out_->cleanup();
    }
}

TransitionMoveInL* TransitionMoveInL::create(float duration, Scene* scene) {
    auto* t = new TransitionMoveInL();
    if (!t->initWithDuration(duration, scene)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

void TransitionMoveInL::progressChanged(float progress) {
    const float width = App::instance().getVisibleSize().width;
    in_->setPosition(progress >= 1.f ? 0.f : -width * (1.f - progress), 0.f);
}

void TransitionMoveInL::visit(RenderContext& ctx, const Affine& parentToWorld,
                              uint8_t parentOpacity) {
    // The old scene stays put underneath; the new one slides over it.
    if (out_)
        out_->visit(ctx, parentToWorld, parentOpacity);
    in_->visit(ctx, parentToWorld, parentOpacity);
}

TransitionProgressRadialCW* TransitionProgressRadialCW::create(float duration, Scene* scene) {
    auto* t = new TransitionProgressRadialCW();
    if (!t->initWithDuration(duration, scene)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

void TransitionProgressRadialCW::visit(RenderContext& ctx, const Affine& parentToWorld,
                                       uint8_t parentOpacity) {
    // The new scene lies underneath; the old one, captured to a texture, is wiped away
    // clockwise from twelve o'clock.
    in_->visit(ctx, parentToWorld, parentOpacity);
    if (!out_ || finished_)
        return;
    ctx.beginCapture();
    out_->visit(ctx, parentToWorld, parentOpacity);
    ctx.endCapture();
    ctx.drawCaptureRadial(getProgress());
}

} // namespace engine
