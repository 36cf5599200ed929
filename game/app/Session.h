// One run of the game inside a shell: the launch every shell goes through (the desktop window,
// the headless runner, the soak and benchmarks' in-process matches, the browser build), in one
// order, and the teardown at its end.
//
// The launch steps, in order:
//   1. the data folder: the writable path and the settings file in it, held for this process
//      (engine::Settings::openHeld): a folder another run holds is played without saving, or
//      stops the launch when the shell asks so;
//   2. the clock: a seeded run's clock is kSeededEpoch plus the game time (frames / 30), so the
//      game's reseeding from the clock replays exactly;
//   3. srand(seed): all game randomness is the C library's generator;
//   4. the native initialisation (nativeInitialise) and the GL context attributes, then the
//      first scene prepared (AppDelegate::prepareFirstScene: its pictures start decoding on
//      background threads, so they are ready by the time the window below is open);
//   5. the platform from the shell's factory (after step 4: a window is made with those
//      attributes), the app set on it, and a view of the platform's frame size;
//   6. the sound backend (none, or the shell's), muted or not;
//   7. the application's launch (the front page), then the battle when a mode is given.
#pragma once

#include "engine/audio/Audio.h"
#include "engine/core/Platform.h"

#include <ctime>
#include <functional>
#include <memory>
#include <string>

class AppDelegate;

class Session {
public:
    // The fixed instant a seeded run's clock starts from.
    static constexpr std::time_t kSeededEpoch = 1'700'000'000;

    struct Options {
        // Where the settings file and the saved state live; empty leaves the writable path and
        // the settings as they are.
        std::string dataDir;
        // A data folder another run holds stops the launch (DATA_IN_USE) instead of playing
        // without saving.
        bool dataInUseStops = false;
        unsigned seed = 1;
        // The clock counts game time from kSeededEpoch; otherwise it is the wall clock.
        bool seededClock = true;
        // 0 stays on the front page; 1 (offline) or 2 (online) starts a battle at once.
        int mode = 0;
        bool muted = true;
        // Opens the platform; null from it means there is none (launch() then fails).
        std::function<std::unique_ptr<engine::Platform>()> openPlatform;
        // The sound backend; without one the game plays silently.
        std::function<std::unique_ptr<engine::AudioBackend>()> openAudio;
    };

    enum class Outcome { LAUNCHED, NO_PLATFORM, LAUNCH_FAILED, DATA_IN_USE };

    Session() = default;
    // Tears the app down (scenes, caches, the application object), then closes the platform.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs the launch steps above once.
    Outcome launch(const Options& options);

    // The application object (owned by ApplicationHolder); null before launch().
    AppDelegate* app() const { return app_; }
    // The platform the game runs on; null before launch() opened one.
    engine::Platform* platform() const { return platform_.get(); }

private:
    AppDelegate* app_ = nullptr;
    std::unique_ptr<engine::Platform> platform_;
};
