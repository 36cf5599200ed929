#include "engine/core/App.h"

#include "engine/core/Platform.h"
#include "engine/core/Sprite.h"
#include "engine/core/Texture.h"
#include "engine/core/Transition.h"
#include "engine/render/RenderContext.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

ContextAttributes gContextAttributes;

struct Fit {
    float scale;
    Size visible;
};

// Rounded up so the visible area always covers the whole frame; the small slack in the
// division (853.33 for a 1024 x 768 frame) must not add a column of its own.
float ceilPoints(double points) {
    return static_cast<float>(std::ceil(points - 1e-6));
}

Fit fitDesign(const Size& frame, const Size& design, ResolutionPolicy policy) {
    if (frame.width <= 0 || frame.height <= 0 || design.width <= 0 || design.height <= 0)
        return {1.f, design};
    const double sx = double(frame.width) / design.width;
    const double sy = double(frame.height) / design.height;
    switch (policy) {
    case ResolutionPolicy::FIXED_HEIGHT:
        return {float(sy), Size(ceilPoints(double(frame.width) * design.height / frame.height),
                                design.height)};
    case ResolutionPolicy::FIXED_WIDTH:
        return {float(sx),
                Size(design.width, ceilPoints(double(frame.height) * design.width / frame.width))};
    case ResolutionPolicy::SHOW_ALL:
        return {float(std::min(sx, sy)), design};
    case ResolutionPolicy::EXACT_FIT:
        break;
    }
    return {float(sy), design};
}

} // namespace

// --- View ---

View* View::createWithRect(const std::string& name, const Rect& frame, float zoom) {
    auto* view = new View();
    view->name_ = name;
    view->zoom_ = zoom > 0.f ? zoom : 1.f;
    view->frameSize_ = Size(frame.size.width * view->zoom_, frame.size.height * view->zoom_);
    view->autorelease();
    return view;
}

void View::setFrameSize(const Size& size) {
    frameSize_ = size;
}

// --- App ---

App& App::instance() {
    // Never destroyed: nodes released during static destruction would call back into it.
    static auto* app = new App();
    return *app;
}

void App::setContextAttributes(const ContextAttributes& attrs) {
    gContextAttributes = attrs;
}
const ContextAttributes& App::getContextAttributes() {
    return gContextAttributes;
}

void App::setView(View* view) {
    view_ = view;
    setDesignResolutionSize(designSize_.width, designSize_.height, policy_);
}

void App::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    designSize_ = Size(width, height);
    policy_ = policy;
    Size frame = designSize_;
    if (view_)
        frame = view_->getFrameSize();
    else if (platform_)
        frame = platform_->frameSize();
    const Fit fit = fitDesign(frame, designSize_, policy_);
    scale_ = fit.scale;
    visibleSize_ = fit.visible;
}

void App::frameSizeChanged(const Size& frameSize) {
    if (view_)
        view_->setFrameSize(frameSize);
    else
        view_ = View::createWithRect("", Rect(0, 0, frameSize.width, frameSize.height));
    setDesignResolutionSize(designSize_.width, designSize_.height, policy_);
}

Vec2 App::frameToPoints(const Vec2& framePixel) const {
    Size frame =
        view_ ? view_->getFrameSize() : (platform_ ? platform_->frameSize() : visibleSize_);
    if (frame.width <= 0 || frame.height <= 0)
        return framePixel;
    // The inverse of what the renderer does: the visible area is stretched over the frame.
    const float x = framePixel.x * visibleSize_.width / frame.width;
    const float y = visibleSize_.height - framePixel.y * visibleSize_.height / frame.height;
    return {x, y};
}

void App::runWithScene(Scene* scene) {
    if (!scene)
        return;
    next_ = scene;
    setNextScene();
}

void App::replaceScene(Scene* scene) {
    if (!scene)
        return;
    if (!running_) {
        runWithScene(scene);
        return;
    }
    // The switch waits for the start of the next frame: the caller (often a button handler or
    // an action's call-back inside the old scene) keeps running on a live scene.
    next_ = scene;
}

bool App::isInTransition() const {
    auto* t = dynamic_cast<Transition*>(running_.get());
    return t && !t->isFinished();
}

void App::setNextScene() {
    RefPtr<Scene> old = running_; // alive until this switch is over
    RefPtr<Scene> next = next_;
    next_ = RefPtr<Scene>();
    if (!next)
        return;
    auto* oldTransition = dynamic_cast<Transition*>(old.get());
    auto* newTransition = dynamic_cast<Transition*>(next.get());
    const bool handOver =
        oldTransition && oldTransition->isFinished() && oldTransition->getInScene() == next.get();

    if (newTransition) {
        // No input while scenes change hands: fingers down now are cancelled (their listeners
        // in the old scene hear it), not carried over.
        touches_.cancelAllTouches();
    }
    if (oldTransition) {
        // Replaced while still running: finish it so its incoming scene is the one that leaves.
        if (!oldTransition->isFinished())
            oldTransition->advance(oldTransition->getDuration() + 1.f);
        oldTransition->onExit();
        oldTransition->cleanup();
        Scene* leftOver = oldTransition->getInScene();
        if (!handOver && leftOver && !(newTransition && newTransition->getOutScene() == leftOver)) {
            leftOver->onExit();
            leftOver->cleanup();
        }
    } else if (old && !(newTransition && newTransition->getOutScene() == old.get())) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }

    running_ = next;
    old = RefPtr<Scene>(); // the old scene goes before the new one is built up
    touches_.setEnabled(!newTransition);
    if (newTransition) {
        next->onEnter();
    } else if (!handOver) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
}

void App::frame() {
    scheduler_.runMainThreadQueue();
    if (animating_) {
        const float dt = static_cast<float>(interval_);
        if (next_)
            setNextScene();
        if (auto* transition = dynamic_cast<Transition*>(running_.get())) {
            transition->advance(dt);
            if (transition->isFinished()) {
                next_ = transition->getInScene();
                setNextScene();
            }
        }
        actions_.update(dt);
        scheduler_.update(dt);
        drawScene();
        ++totalFrames_;
    }
    AutoreleasePool::instance().drain();
}

void App::drawScene() {
    if (!platform_ || !platform_->drawsFrames())
        return;
    RenderContext& ctx = platform_->renderer();
    const Size frame = view_ ? view_->getFrameSize() : platform_->frameSize();
    ctx.beginFrame(frame, visibleSize_);
    if (running_)
        running_->visit(ctx, Affine{}, 255);
    ctx.endFrame();
    if (frameDrawn_)
        frameDrawn_(totalFrames_ + 1, ctx);
    platform_->present();
}

void App::reset() {
    touches_.cancelAllTouches();
    next_ = RefPtr<Scene>();
    if (running_) {
        RefPtr<Scene> old = running_;
        old->onExit();
        old->cleanup();
        running_ = RefPtr<Scene>();
    }
    touches_.removeAllListeners();
    touches_.setEnabled(true);
    actions_.removeAllActions();
    scheduler_.removeAll();
    // Twice: objects released by the first drain may autorelease others on their way out.
    AutoreleasePool::instance().drain();
    AutoreleasePool::instance().drain();
    TextureCache::instance().removeAll();
    SpriteFrameCache::instance().removeAll();
    platform_ = nullptr;
    view_ = RefPtr<View>();
    designSize_ = Size(960, 640);
    visibleSize_ = Size(960, 640);
    scale_ = 1.f;
    policy_ = ResolutionPolicy::FIXED_HEIGHT;
    interval_ = 1.0 / 30.0;
    animating_ = true;
    totalFrames_ = 0;
    clock_ = nullptr;
    frameDrawn_ = nullptr;
}

} // namespace engine
