/*
 * Brings one run of the game up and takes it down again. launch() works through singletons
 * (settings, clock, app, audio) that outlive the session, while the session itself owns just the
 * platform. A launch that stops early leaves the destructor to undo what was set up.
 */
#include "game/app/Session.h"

#include "engine/core/App.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Settings.h"
#include "engine/host/Haptics.h"
#include "game/app/ApplicationHolder.h"
#include "game/app/NativeInit.h"
#include "game/app/SceneFlow.h"

#include <cstdlib>

namespace {

// False when another run holds the folder (the store then saves nothing).
bool openDataDir(const std::string& dir) {
    if (dir.empty())
        return true;
    engine::FileUtils::instance().setWritablePath(dir);
    // Any result but IN_USE counts as usable, so other trouble with the file does not stop the
    // launch.
    return engine::Settings::instance().openHeld(dir + "/settings.xml") !=
           engine::Settings::Hold::IN_USE;
}

void installClock(bool seeded) {
    if (!seeded)
        return;
    engine::App::instance().setClock([] {
        // Cut to whole seconds: frames 0 to 29 give kSeededEpoch, frame 90 gives kSeededEpoch + 3.
        return Session::kSeededEpoch + std::time_t(engine::App::instance().getTotalFrames() / 30);
    });
}

void installAudio(const Session::Options& o) {
    auto& audio = engine::Audio::instance();
    audio.setMuted(o.muted);
    audio.setBackend(o.openAudio ? o.openAudio() : nullptr);
}

} // namespace

Session::~Session() {
    // The shell's motors go with it.
    engine::Haptics::instance().setBackend(nullptr);
    // platform_ is a member and is destroyed after this body, so the app is reset while its
    // platform still exists.
    engine::App::instance().reset();
    ApplicationHolder::clear();
}

Session::Outcome Session::launch(const Options& o) {
    // The folder is opened whatever dataInUseStops says; the flag only decides whether a held one
    // ends the launch.
    if (!openDataDir(o.dataDir) && o.dataInUseStops)
        return Outcome::DATA_IN_USE;
    installClock(o.seededClock);
    std::srand(o.seed);

    app_ = nativeInitialise();
    app_->initContextAttributes();
    app_->prepareFirstScene();
    platform_ = o.openPlatform ? o.openPlatform() : nullptr;
    if (!platform_)
        return Outcome::NO_PLATFORM;
    auto& app = engine::App::instance();
    app.setPlatform(platform_.get());
    const engine::Size frame = platform_->frameSize();
    app.setView(engine::View::createWithRect(AppDelegate::kViewName,
                                             engine::Rect(0, 0, frame.width, frame.height), 1.f));
    installAudio(o);
    if (!app_->applicationDidFinishLaunching())
        return Outcome::LAUNCH_FAILED;
    if (o.mode != 0)
        startBattle(o.mode);
    return Outcome::LAUNCHED;
}
