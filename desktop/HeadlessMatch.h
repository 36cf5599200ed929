// A seeded autoplay match run in-process, the way the desktop's headless runner plays it: the
// game's own launch, the shells' frame step with the built-in pilot on synthetic fingers, one
// frame at a time. The soak, the
// fault tests, the thread test and the benchmarks drive the game through it so they can look
// inside between frames.
#pragma once

#include "engine/core/Platform.h"
#include "game/app/Session.h"
#include "shell/Match.h"

#include <functional>
#include <memory>
#include <string>

namespace desktop {

struct MatchOptions {
    unsigned seed = 1;
    // Where the settings file lives; created when missing.
    std::string dataDir;
    // 0 stays on the front page (unless the pilot plays); 1 (offline) starts a battle at once.
    int mode = 1;
    bool autoplay = true;
    // The platform to run on; null gives a headless one of 960 x 640 that draws nothing.
    std::function<std::unique_ptr<engine::Platform>()> makePlatform;
};

class HeadlessMatch {
public:
    // Launches the game on the seeded clock, muted; launched() tells whether that worked.
    explicit HeadlessMatch(const MatchOptions& options);
    HeadlessMatch(const HeadlessMatch&) = delete;
    HeadlessMatch& operator=(const HeadlessMatch&) = delete;

    bool launched() const { return launched_; }
    // Pilot input, then one engine frame, then the pilot's bookkeeping.
    void frame() { match_.step(); }
    // For a caller that times the engine frame itself: the input before it, the bookkeeping after.
    void feedInput() { match_.feedInput(); }
    void observe() { match_.afterFrame(); }
    const shell::Autopilot& pilot() const { return match_.pilot(); }
    engine::Platform& platform() { return *session_.platform(); }

private:
    shell::Match match_;
    // Last: the game is torn down before the pilot and its fingers go.
    Session session_;
    bool launched_ = false;
};

} // namespace desktop
