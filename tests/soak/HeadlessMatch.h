// A seeded autoplay match run in-process, the way the desktop's headless runner plays it: the
// game's own launch, the built-in pilot on synthetic fingers, one frame at a time. The soak, the
// thread test and the benchmarks drive the game through it so they can look inside between
// frames.
#pragma once

#include "desktop/Autopilot.h"
#include "desktop/InputMapper.h"
#include "desktop/TouchFeed.h"
#include "engine/core/Platform.h"

#include <functional>
#include <memory>
#include <string>

namespace soak {

struct MatchOptions {
    unsigned seed = 1;
    // Where the settings file lives; created when missing.
    std::string dataDir;
    // 0 stays on the front page; 1 (offline) starts a battle at once.
    int mode = 1;
    bool autoplay = true;
    // The platform to run on; null gives a headless one of 960 x 640 that draws nothing.
    std::function<std::unique_ptr<engine::Platform>()> makePlatform;
};

class HeadlessMatch {
public:
    // Launches the game; launched() tells whether that worked.
    explicit HeadlessMatch(const MatchOptions& options);
    // Tears the app down (scenes, caches, the application object).
    ~HeadlessMatch();
    HeadlessMatch(const HeadlessMatch&) = delete;
    HeadlessMatch& operator=(const HeadlessMatch&) = delete;

    bool launched() const { return launched_; }
    // Pilot input, then one engine frame, then the pilot's bookkeeping.
    void frame();
    // The engine frame alone, timed by the caller (input is fed by feedInput()).
    void feedInput();
    void observe() { pilot_.observe(); }
    const desktop::Autopilot& pilot() const { return pilot_; }
    engine::Platform& platform() { return *platform_; }

private:
    MatchOptions options_;
    std::unique_ptr<engine::Platform> platform_;
    desktop::InputMapper mapper_;
    desktop::TouchFeed feed_;
    desktop::Autopilot pilot_;
    bool launched_ = false;
};

// Resident memory of this process in bytes (from /proc/self/statm); 0 when unknown.
size_t residentBytes();

} // namespace soak
