/*
 * Runs the whole game without a window, for long automated matches. The constructor sets up
 * storage, clock, random seed, platform and view in that order and then launches the game, and
 * each later frame() feeds input, advances the game once and lets the pilot observe the result.
 * Clock and random numbers depend only on the frame count and the seed, which makes a match
 * repeatable.
 */
#include "tests/soak/HeadlessMatch.h"

#include "desktop/GameLink.h"
#include "engine/audio/Audio.h"
#include "engine/core/App.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Settings.h"
#include "engine/headless/HeadlessDriver.h"
#include "game/app/ApplicationHolder.h"
#include "game/app/NativeInit.h"
#include "game/app/SceneFlow.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace soak {

namespace {

// The desktop runner's seeded clock: a fixed instant plus the game time, so a seeded match here
// plays exactly like `vorlaskade --headless --autoplay --seed S`.
constexpr std::time_t SEEDED_EPOCH = 1'700'000'000;

std::unique_ptr<engine::Platform> headlessPlatform() {
    auto platform = std::make_unique<engine::HeadlessPlatform>(engine::Size(960, 640));
    platform->setDrawsFrames(false);
    return platform;
}

} // namespace

HeadlessMatch::HeadlessMatch(const MatchOptions& options) : options_(options) {
    auto& app = engine::App::instance();
    if (!options_.dataDir.empty()) {
        engine::FileUtils::instance().setWritablePath(options_.dataDir);
        engine::Settings::instance().open(options_.dataDir + "/settings.xml");
    }
    // Time follows the frame count at 30 frames per second, so 90 frames move the clock on by 3
    // seconds however fast they run.
    app.setClock(
        [] { return SEEDED_EPOCH + std::time_t(engine::App::instance().getTotalFrames() / 30); });
    // Seeded before initialisation and launch, so random draws made there are repeatable too.
    std::srand(options_.seed);

    AppDelegate* delegate = nativeInitialise();
    delegate->initContextAttributes();
    platform_ = options_.makePlatform ? options_.makePlatform() : headlessPlatform();
    // A supplied factory may return nothing; the constructor then leaves before launched_ is set,
    // as it does when the launch fails.
    if (!platform_)
        return;
    app.setPlatform(platform_.get());
    const engine::Size frame = platform_->frameSize();
    app.setView(engine::View::createWithRect("Vorlaskade",
                                             engine::Rect(0, 0, frame.width, frame.height), 1.f));
    engine::Audio::instance().setMuted(true);
    engine::Audio::instance().setBackend(nullptr);
    if (!delegate->applicationDidFinishLaunching())
        return;
    // Mode 0 starts no battle and leaves the game where its launch put it.
    if (options_.mode != 0)
        startBattle(options_.mode);
    launched_ = true;
}

HeadlessMatch::~HeadlessMatch() {
    // Members are destroyed after this body, so the app lets go of the platform while platform_
    // still exists.
    engine::App::instance().reset();
    ApplicationHolder::clear();
}

void HeadlessMatch::feedInput() {
    // The pilot writes its input before the mapper update, so its decision takes effect in the
    // same frame.
    if (options_.autoplay)
        pilot_.think(mapper_, feed_);
    mapper_.update(desktop::currentStickLayout(), feed_);
}

void HeadlessMatch::frame() {
    feedInput();
    engine::App::instance().frame();
    pilot_.observe();
}

size_t residentBytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    unsigned long size = 0, resident = 0;
    const int read = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    // The second number is the resident size in pages: 1000 pages of 4096 bytes give 4,096,000. A
    // result of 0 means that it could not be read.
    return read == 2 ? size_t(resident) * size_t(sysconf(_SC_PAGESIZE)) : 0;
}

} // namespace soak
