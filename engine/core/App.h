// The app: the one running scene, the frame loop, the design resolution, the platform.
//
// Frame order (one call of App::frame): host call-backs queued for the main thread, then
// actions and their call-backs, then scheduled updates and timers, then drawing, then the
// autorelease pool drains. While the animation loop is stopped (background) frame() does
// nothing but run the main-thread queue.
#pragma once

#include "engine/core/Action.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Touch.h"
#include "engine/core/Types.h"

#include <ctime>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Platform;
class Transition;

enum class ResolutionPolicy { FIXED_HEIGHT };

// The rendering-context attributes a game asks for before the view is made.
struct ContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8, multisampleSamples = 0;
};

// What the platform draws into: a window on the desktop, nothing headless.
class View : public Ref {
public:
    static View* createWithRect(const std::string& name, const Rect& frame, float zoom = 1.f);
    const std::string& getName() const { return name_; }
    // Frame size in pixels (drawable size on high-DPI screens).
    const Size& getFrameSize() const { return frameSize_; }
    void setFrameSize(const Size& size);
    float getZoom() const { return zoom_; }

private:
    View() = default;
    std::string name_;
    Size frameSize_;
    float zoom_ = 1.f;
};

class App {
public:
    static App& instance();

    // --- platform and view ---
    // The platform supplies the renderer, sound and window; set before the first frame.
    // Without one the app runs headless.
    void setPlatform(Platform* platform) { platform_ = platform; }
    Platform* getPlatform() const { return platform_; }
    View* getView() const { return view_.get(); }
    void setView(View* view);
    static void setContextAttributes(const ContextAttributes& attrs);
    static const ContextAttributes& getContextAttributes();

    // --- resolution ---
    // FIXED_HEIGHT: the whole design height is visible; visible width = ceil(frame width /
    // (frame height / design height)).
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The visible width never goes below this many points (rounded up; 0, the default, sets no
    // limit): a narrower frame is given a layout this wide, shown whole between bars above and
    // below (see fitToFrame).
    void setNarrowestVisibleWidth(float points);
    Size getVisibleSize() const { return visibleSize_; }
    Vec2 getVisibleOrigin() const { return {0.f, 0.f}; }
    float getScaleFactor() const { return scale_; }
    // Call when the frame (window, canvas) size changes. With no scene running the policy is
    // re-applied at once. Otherwise the running scene keeps the layout it was built with and is
    // shown scaled to fit the new frame, centred between black bars; the visible size of the new
    // frame takes effect for the next scene created (Scene::init adopts it).
    void frameSizeChanged(const Size& frameSize);
    // The visible size the next scene is laid out for (after a frame size change, before a new
    // scene adopts it, it differs from getVisibleSize()).
    Size getNextLayoutSize() const { return nextVisibleSize_; }
    // Scene::init calls this: adopts a pending frame size change and returns the size to lay the
    // new scene out for.
    Size layoutForNewScene();
    // Where a layout of `layout` points shows inside a frame of `frame` pixels: the largest
    // centred rectangle of the layout's shape, in whole pixels, origin top-left. A layout that
    // fits the frame to within one point of scale fills the frame exactly (it was made for it).
    static Rect fitToFrame(const Size& layout, const Size& frame);
    // The running scene's place in the current frame (pixels, origin top-left): what the renderer
    // draws into and what frameToPoints inverts. The rest of the frame is cleared to black.
    Rect getViewport() const;
    // Output pixels per design point where the running scene is drawn now: 1 in a 960 x 640 or a
    // 1138 x 640 frame, 1.6875 in 1920 x 1080. Labels rasterise their text at it.
    float getPixelsPerPoint() const {
        return drawing_ ? drawnPixelsPerPoint_
                        : pixelsPerPointIn(runningLayoutSize(), getViewport());
    }
    // Frame pixels -> design points of the running scene's layout (y flipped: frame origin
    // top-left, points bottom-left). A pixel on a bar maps outside the layout.
    Vec2 frameToPoints(const Vec2& framePixel) const;

    // --- scenes ---
    void runWithScene(Scene* scene);
    // Replaces the running scene; a Transition is itself a Scene wrapping the incoming one.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_.get(); }
    // True while a transition is running (input is off then).
    bool isInTransition() const;

    // --- loop ---
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    // Holding keeps time still while frames go on being drawn and touches answered: no action
    // and no scheduled update or timer advances. A game pause is a hold; replacing the scene
    // lets go of it, so a new scene always runs.
    void setHeld(bool held) { held_ = held; }
    bool isHeld() const { return held_; }
    // One frame of dt = the animation interval (exactly, headless and on the desktop alike).
    void frame();
    unsigned long getTotalFrames() const { return totalFrames_; }
    // Draws the running scene with the platform's renderer (frame() calls it).
    void drawScene();
    // Called after a frame is drawn and before it is presented, with the frame's number (1 for
    // the first frame): the moment to read its pixels.
    void
    setFrameDrawnCallback(std::function<void(unsigned long frame, RenderContext& ctx)> callback) {
        frameDrawn_ = std::move(callback);
    }

    // --- services ---
    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actions_; }
    TouchDispatcher& getTouchDispatcher() { return touches_; }

    // --- time for reseeding ---
    // The game's "current time in seconds" comes from here. Default: the wall clock. Tests and
    // seeded headless runs inject their own.
    std::time_t now() const { return clock_ ? clock_() : std::time(nullptr); }
    void setClock(std::function<std::time_t()> clock) { clock_ = std::move(clock); }

    // Ends everything: running scene, timers, actions, listeners, caches (used between tests
    // and at exit).
    void reset();

private:
    App() = default;
    void setNextScene();
    Size currentFrameSize() const;
    // The layout the running scene was built for (the visible size if none runs).
    Size runningLayoutSize() const;
    static float pixelsPerPointIn(const Size& layout, const Rect& viewport);
    Platform* platform_ = nullptr;
    RefPtr<View> view_;
    Size designSize_{960, 640};
    Size visibleSize_{960, 640};
    Size nextVisibleSize_{960, 640};
    float scale_ = 1.f;
    float nextScale_ = 1.f;
    ResolutionPolicy policy_ = ResolutionPolicy::FIXED_HEIGHT;
    float narrowestWidth_ = 0.f;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    double interval_ = 1.0 / 30.0;
    bool animating_ = true;
    bool held_ = false;
    unsigned long totalFrames_ = 0;
    // While the scene is drawn, its frame's pixels per point: every label asks for them, and
    // neither the frame nor the running scene changes under a walk.
    bool drawing_ = false;
    float drawnPixelsPerPoint_ = 1.f;
    Scheduler scheduler_;
    ActionManager actions_;
    TouchDispatcher touches_;
    std::function<std::time_t()> clock_;
    std::function<void(unsigned long, RenderContext&)> frameDrawn_;
};

// The game's application object derives from this.
class Application {
public:
    virtual ~Application() = default;
    // Before the view is made.
    virtual void initContextAttributes() {}
    // Once the engine is ready; returns success.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
};

} // namespace engine
