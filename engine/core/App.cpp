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

Fit fitDesign(const Size& frame, const Size& design, ResolutionPolicy policy, float narrowest) {
    if (frame.width <= 0 || frame.height <= 0 || design.width <= 0 || design.height <= 0)
        return {1.f, design};
    const double sy = double(frame.height) / design.height;
    switch (policy) {
    case ResolutionPolicy::FIXED_HEIGHT:
        break;
    }
    const float width = ceilPoints(double(frame.width) * design.height / frame.height);
    // A frame narrower than the narrowest layout (a window held upright) shows that layout
    // whole, between bars above and below, instead of one squeezed into its width.
    if (width < narrowest)
        return {float(double(frame.width) / narrowest), Size(narrowest, design.height)};
    return {float(sy), Size(width, design.height)};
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
    const Fit fit = fitDesign(currentFrameSize(), designSize_, policy_, narrowestWidth_);
    scale_ = nextScale_ = fit.scale;
    visibleSize_ = nextVisibleSize_ = fit.visible;
}

void App::setNarrowestVisibleWidth(float points) {
    narrowestWidth_ = std::ceil(std::max(points, 0.f));
    setDesignResolutionSize(designSize_.width, designSize_.height, policy_);
}

void App::frameSizeChanged(const Size& frameSize) {
    if (view_)
        view_->setFrameSize(frameSize);
    else
        view_ = View::createWithRect("", Rect(0, 0, frameSize.width, frameSize.height));
    const Fit fit = fitDesign(currentFrameSize(), designSize_, policy_, narrowestWidth_);
    nextScale_ = fit.scale;
    nextVisibleSize_ = fit.visible;
    if (!running_ && !next_) {
        scale_ = nextScale_;
        visibleSize_ = nextVisibleSize_;
    }
}

Size App::layoutForNewScene() {
    scale_ = nextScale_;
    visibleSize_ = nextVisibleSize_;
    return visibleSize_;
}

Size App::currentFrameSize() const {
    if (view_)
        return view_->getFrameSize();
    if (platform_)
        return platform_->frameSize();
    return designSize_;
}

Size App::runningLayoutSize() const {
    if (running_) {
        const Size& layout = running_->getLayoutSize();
        if (layout.width > 0 && layout.height > 0)
            return layout;
    }
    return visibleSize_;
}

Rect App::fitToFrame(const Size& layout, const Size& frame) {
    const Rect whole(0, 0, frame.width, frame.height);
    if (!(layout.width > 0 && layout.height > 0 && frame.width > 0 && frame.height > 0))
        return whole;
    const double scale =
        std::min(double(frame.width) / layout.width, double(frame.height) / layout.height);
    const double w = layout.width * scale, h = layout.height * scale;
    // The visible width is rounded up to whole points, so a layout made for this very frame is
    // up to one point wider than the frame's shape: it still fills the frame, as before.
    const double slack = scale + 0.5;
    if (frame.width - w <= slack && frame.height - h <= slack)
        return whole;
    const double pw = std::max(1.0, std::round(w)), ph = std::max(1.0, std::round(h));
    return Rect(float(std::floor((frame.width - pw) / 2)),
                float(std::floor((frame.height - ph) / 2)), float(pw), float(ph));
}

Rect App::getViewport() const {
    return fitToFrame(runningLayoutSize(), currentFrameSize());
}

float App::pixelsPerPointIn(const Size& layout, const Rect& viewport) {
    if (!(layout.height > 0 && viewport.size.height > 0))
        return 1.f;
    return viewport.size.height / layout.height;
}

Vec2 App::frameToPoints(const Vec2& framePixel) const {
    const Rect viewport = getViewport();
    if (viewport.size.width <= 0 || viewport.size.height <= 0)
        return framePixel;
    // The inverse of what the renderer does: the layout is stretched over the viewport.
    const Size layout = runningLayoutSize();
    const float x = (framePixel.x - viewport.origin.x) * layout.width / viewport.size.width;
    const float y =
        layout.height - (framePixel.y - viewport.origin.y) * layout.height / viewport.size.height;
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
    held_ = false;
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
        if (!held_) {
            actions_.update(dt);
            scheduler_.update(dt);
        }
        drawScene();
        ++totalFrames_;
    }
    AutoreleasePool::instance().drain();
}

void App::drawScene() {
    if (!platform_ || !platform_->drawsFrames())
        return;
    RenderContext& ctx = platform_->renderer();
    const Size layout = runningLayoutSize();
    const Size frame = currentFrameSize();
    const Rect viewport = fitToFrame(layout, frame);
    ctx.setViewport(viewport);
    ctx.beginFrame(frame, layout);
    if (running_) {
        drawnPixelsPerPoint_ = pixelsPerPointIn(layout, viewport);
        drawing_ = true;
        running_->visit(ctx, Affine{}, 255);
        drawing_ = false;
    }
    ctx.endFrame();
    if (frameDrawn_)
        frameDrawn_(totalFrames_ + 1, ctx);
    platform_->present();
}

void App::reset() {
    touches_.cancelAllTouches();
    next_ = RefPtr<Scene>();
    held_ = false;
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
    visibleSize_ = nextVisibleSize_ = Size(960, 640);
    scale_ = nextScale_ = 1.f;
    policy_ = ResolutionPolicy::FIXED_HEIGHT;
    narrowestWidth_ = 0.f;
    interval_ = 1.0 / 30.0;
    animating_ = true;
    totalFrames_ = 0;
    clock_ = nullptr;
    frameDrawn_ = nullptr;
}

} // namespace engine
