/*
 * Launches a session in the constructor and is then stepped from outside: each frame() feeds the
 * fingers, runs one engine frame and lets the pilot look at the result.
 */
#include "desktop/HeadlessMatch.h"

#include "engine/core/App.h"
#include "engine/headless/HeadlessDriver.h"
#include "game/battle/BattleProbe.h"

namespace desktop {

namespace {

std::unique_ptr<engine::Platform> headlessPlatform() {
    auto platform = std::make_unique<engine::HeadlessPlatform>(engine::Size(960, 640));
    platform->setDrawsFrames(false);
    return platform;
}

} // namespace

HeadlessMatch::HeadlessMatch(const MatchOptions& options) : options_(options) {
    Session::Options launch;
    launch.dataDir = options_.dataDir;
    launch.seed = options_.seed;
    launch.mode = options_.mode;
    launch.openPlatform = options_.makePlatform ? options_.makePlatform : headlessPlatform;
    launched_ = session_.launch(launch) == Session::Outcome::LAUNCHED;
}

void HeadlessMatch::feedInput() {
    // The pilot goes first, so whatever it sets on the mapper is sent out by the update below,
    // still ahead of this frame.
    if (options_.autoplay)
        pilot_.think(mapper_, feed_);
    mapper_.update(BattleProbe::sticks(), feed_);
}

void HeadlessMatch::frame() {
    feedInput();
    engine::App::instance().frame();
    pilot_.observe();
}

} // namespace desktop
