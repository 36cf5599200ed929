// The game's application object: configures the view, the frame rate and the search paths at
// launch, opens the front page, and stops the frame loop while the app is in the background.
#pragma once

#include "engine/core/App.h"

class AppDelegate : public engine::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override = default;

    // 8 bits per colour channel and alpha, 24-bit depth, 8-bit stencil, no multisampling.
    void initContextAttributes() override;
    // What the first scene needs before anything is shown, once per application object: the
    // seven search paths, the scenes' registration, and the front page's pictures set decoding
    // in the background. The launch calls it before the window opens, so they decode meanwhile.
    void prepareFirstScene();
    // The launch steps, in order: view (when none exists), fixed-height design resolution,
    // 30 frames a second, prepareFirstScene() when not done yet, the front page as the first
    // scene.
    bool applicationDidFinishLaunching() override;
    // No frames and no per-frame updates until the foreground: a paused battle does not advance.
    // Playing sounds are left alone.
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    static constexpr const char* kViewName = "Vorlaskade";
    static constexpr float kDesignWidth = 960.f;
    static constexpr float kDesignHeight = 640.f;
    // 4:3 at the design height.
    static constexpr float kNarrowestLayoutWidth = 854.f;
    static constexpr float kFrameInterval = 1.0f / 30.0f;
    static constexpr const char* kSearchPaths[] = {
        "res", "res/background", "res/buttons", "res/icons", "res/images", "res/tanks", "res/head"};

private:
    bool firstScenePrepared_ = false;
};
