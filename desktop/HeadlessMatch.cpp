/*
 * Builds the shell match first, then launches the game session from the launch options that match
 * hands out, with the data folder and platform filled in.
 */
#include "desktop/HeadlessMatch.h"

#include "engine/headless/HeadlessDriver.h"

namespace desktop {

namespace {

std::unique_ptr<engine::Platform> headlessPlatform() {
    auto platform = std::make_unique<engine::HeadlessPlatform>(engine::Size(960, 640));
    platform->setDrawsFrames(false);
    return platform;
}

shell::Options matchOptions(const MatchOptions& options) {
    shell::Options o;
    o.seed = options.seed;
    o.mode = options.mode;
    o.autoplay = options.autoplay;
    o.mute = true;
    return o;
}

} // namespace

HeadlessMatch::HeadlessMatch(const MatchOptions& options)
    : match_(matchOptions(options), std::nullopt, shell::Timing::EVERY_FRAME) {
    Session::Options launch = match_.launchOptions();
    launch.dataDir = options.dataDir;
    launch.openPlatform = options.makePlatform ? options.makePlatform : headlessPlatform;
    // Any other outcome only leaves launched_ false, so callers ask launched() before frame() or
    // platform(), which dereferences the session's platform.
    launched_ = session_.launch(launch) == Session::Outcome::LAUNCHED;
}

} // namespace desktop
