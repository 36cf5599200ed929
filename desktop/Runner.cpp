#include "desktop/Runner.h"

#include "desktop/DataFolders.h"
#include "desktop/OutputFiles.h"
#include "engine/audio/Audio.h"
#include "engine/core/App.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/host/Haptics.h"
#include "engine/render/RenderContext.h"
#include "game/app/GameVersion.h"
#include "game/app/Session.h"
#include "shell/Match.h"
#include "shell/SdlInput.h"
#include "shell/TouchFeed.h"

#ifdef VORLASKADE_HAVE_GL
#include "engine/audio/sdl/SdlMixerAudio.h"
#include "engine/render/gl/SdlPlatform.h"
#include "shell/WindowWiring.h"
#endif

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace desktop {

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned long kDefaultHeadlessFrames = 9000;

// A headless run without a data folder of its own plays on a fresh, throw-away saved state: a
// seeded run then replays exactly whatever was played before, and a demo never banks coins into
// the player's real save. False (said on stderr) when no folder can be had; "" in `dir` means
// playing without saving.
bool resolveDataDir(const Options& o, std::unique_ptr<ScratchFolder>& scratch, std::string& dir) {
    std::string error;
    // The option wins over the environment variable, and both win over the scratch folder, so a
    // headless run that is given either one plays on that saved state. A variable set to an empty
    // string counts as not set.
    if (!o.dataDir.empty()) {
        dir = o.dataDir;
    } else if (const char* env = std::getenv("VORLASKADE_DATA_DIR"); env && *env) {
        dir = env;
    } else if (o.headless) {
        scratch = ScratchFolder::create(error);
        if (!scratch) {
            std::fprintf(stderr, "vorlaskade: %s\n", error.c_str());
            return false;
        }
        dir = scratch->path();
    } else {
        dir = userDataFolder(error);
        if (dir.empty())
            std::fprintf(stderr, "vorlaskade: %s; playing without saving\n", error.c_str());
    }
    return true;
}

// The folder the run will save in, when the options or the environment name one: an output may
// not be aimed at its save. (The player's own folder is checked once it is known, in setUp.)
std::string namedDataDir(const Options& o) {
    if (!o.dataDir.empty())
        return o.dataDir;
    const char* env = std::getenv("VORLASKADE_DATA_DIR");
    return env ? env : "";
}

// False (said on stderr) when the summary line or its JSON file could not be written.
bool writeSummary(const Options& o, const shell::Summary& summary) {
    std::printf("%s\n", shell::summaryLine(summary).c_str());
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "vorlaskade: cannot write the summary to the standard output: %s\n",
                     std::strerror(errno));
        return false;
    }
    if (o.summaryJson.empty())
        return true;
    std::string error;
    if (!writeOutputFile(o.summaryJson, shell::summaryJson(summary), error)) {
        std::fprintf(stderr, "vorlaskade: cannot write the summary %s\n", error.c_str());
        return false;
    }
    return true;
}

class Shell {
public:
    Shell(const Options& o, const std::function<void()>& firstFramePresented)
        : o_(o), firstFramePresented_(firstFramePresented) {}
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;
    int run();

private:
    bool setUp();
    std::unique_ptr<engine::Platform> openPlatform();
    std::unique_ptr<engine::AudioBackend> openAudio() const;
    bool loadReplay(std::optional<shell::Recording>& replay) const;
    void afterFirstFrame();
    void saveScreenshots(unsigned long frame, engine::RenderContext& ctx);
    bool allScreenshotsTaken() const;
    void pace(Clock::time_point frameStart) const;
    ExitStatus finish();
    unsigned long lastFrame() const;

    const Options& o_;
    const std::function<void()>& firstFramePresented_;
    std::optional<shell::Match> match_;
    std::optional<shell::SdlInput> input_;
#ifdef VORLASKADE_HAVE_GL
    engine::SdlPlatform* window_ = nullptr;
#endif
    std::vector<bool> shotTaken_;            // by index in the options' screenshots
    std::unique_ptr<ScratchFolder> scratch_; // a headless run's throw-away saved state
    std::optional<Session> session_;
};

Shell::~Shell() {
    session_.reset(); // the game lets go of its saved state before the scratch folder goes
}

// Without any content the game would play with placeholder squares: say where it looked instead.
bool contentFound() {
    const auto& files = engine::FileUtils::instance();
    if (files.hasContent())
        return true;
    std::string looked;
    for (const std::string& dir : files.contentFoldersLooked())
        looked += (looked.empty() ? "" : ", ") + dir;
    std::fprintf(stderr,
                 "vorlaskade: no game content: there is no res/ folder in %s (VORLASKADE_RES "
                 "can name the folder that holds it)\n",
                 looked.empty() ? "any folder" : looked.c_str());
    return false;
}

bool Shell::loadReplay(std::optional<shell::Recording>& replay) const {
    if (o_.replayFile.empty())
        return true;
    std::string error;
    replay = shell::loadRecording(o_.replayFile, game::gameVersion(), error);
    if (!replay) {
        std::fprintf(stderr, "vorlaskade: cannot replay %s: %s\n", o_.replayFile.c_str(),
                     error.c_str());
        return false;
    }
    // Said before the replay starts, so that a divergence later is no surprise.
    if (const std::string other = shell::anotherBuild(*replay, game::gameBuild()); !other.empty())
        std::fprintf(stderr, "vorlaskade: replaying %s: %s\n", o_.replayFile.c_str(),
                     other.c_str());
    return true;
}

std::unique_ptr<engine::Platform> Shell::openPlatform() {
    bool wantPixels = !o_.headless || !o_.screenshots.empty();
#ifdef VORLASKADE_HAVE_GL
    if (wantPixels) {
        if (o_.headless)
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::SdlPlatform::Options po;
        po.width = o_.width;
        po.height = o_.height;
        po.fullscreen = o_.fullscreen;
        po.hidden = o_.headless;
        // The desktop entry's name: docks and switchers match the window to it.
        po.appId = "org.vorlaskade.Vorlaskade";
        po.iconFile = "window_icon.png";
        // The first page is built while the driver readies its drawing code.
        po.warmUpAside = true;
        auto window = engine::SdlPlatform::create(po);
        if (window) {
            window_ = window.get();
            shell::connectWindow(*window_, *session_, *input_, *match_);
            return window;
        }
        if (!o_.headless) {
            std::fprintf(stderr,
                         "vorlaskade: cannot open a window (no display?); try --headless\n");
            return nullptr;
        }
        std::fprintf(stderr, "vorlaskade: no GL context for screenshots, running without pixels\n");
    }
#else
    if (!o_.headless) {
        std::fprintf(stderr, "vorlaskade: built without the window backend; use --headless\n");
        return nullptr;
    }
#endif
    auto headless =
        std::make_unique<engine::HeadlessPlatform>(engine::Size(float(o_.width), float(o_.height)));
    headless->setDrawsFrames(false);
    return headless;
}

std::unique_ptr<engine::AudioBackend> Shell::openAudio() const {
#ifdef VORLASKADE_HAVE_GL
    // A null result, here or in a build without GL, makes afterFirstFrame() leave the audio
    // backend as it is.
    if (!o_.headless && !o_.mute)
        return engine::SdlMixerAudio::create();
#endif
    return nullptr;
}

bool Shell::setUp() {
    std::string dataDir;
    if (!resolveDataDir(o_, scratch_, dataDir))
        return false;
    if (namedDataDir(o_).empty() && !scratch_ && !outputsApart(o_, dataDir))
        return false; // aimed at the player's own save
    if (dataDir.empty())
        engine::Settings::instance().openWithoutFile();
    Session::Options launch = match_->launchOptions();
    launch.dataDir = dataDir;
    // A run that can only report (headless) or that was given its folder stops; a player at a
    // window plays on, told on screen that nothing is saved.
    launch.dataInUseStops = o_.headless || !o_.dataDir.empty();
    launch.muted = o_.mute || o_.headless;
    launch.openPlatform = [this] { return openPlatform(); };
    switch (session_.emplace().launch(launch)) {
    case Session::Outcome::LAUNCHED:
        break;
    case Session::Outcome::NO_PLATFORM:
        return false;
    case Session::Outcome::LAUNCH_FAILED:
        std::fprintf(stderr, "vorlaskade: launch failed\n");
        return false;
    case Session::Outcome::DATA_IN_USE:
        std::fprintf(stderr, "vorlaskade: the data folder %s is in use by %s; stopping\n",
                     dataDir.c_str(), engine::Settings::instance().holder().c_str());
        return false;
    }
    auto& app = engine::App::instance();
    if (!o_.screenshots.empty())
        app.setFrameDrawnCallback(
            [this](unsigned long f, engine::RenderContext& ctx) { saveScreenshots(f, ctx); });
    return true;
}

void Shell::saveScreenshots(unsigned long frame, engine::RenderContext& ctx) {
    // The first call fills the list with false; later calls find the size right and keep the
    // results.
    shotTaken_.resize(o_.screenshots.size());
    // The loop does not stop at a match, since several files may ask for the same frame.
    for (size_t i = 0; i < o_.screenshots.size(); ++i) {
        const ScreenshotRequest& shot = o_.screenshots[i];
        if (shot.frame == frame)
            shotTaken_[i] = ctx.saveScreenshot(shot.file);
    }
}

// A screenshot asked for and not written (no pixels, a full disk) is said once at the end.
bool Shell::allScreenshotsTaken() const {
    bool all = true;
    for (size_t i = 0; i < o_.screenshots.size(); ++i) {
        // The list is still empty when saveScreenshots() never ran, so the index is checked before
        // the flag is read.
        if (i < shotTaken_.size() && shotTaken_[i])
            continue;
        std::fprintf(stderr, "vorlaskade: could not save the screenshot %s (frame %lu)\n",
                     o_.screenshots[i].file.c_str(), o_.screenshots[i].frame);
        all = false;
    }
    return all;
}

// What a player need not wait for before the front page shows: the pads (those plugged in
// already arrive as device-added events with the next events read) and the sound.
void Shell::afterFirstFrame() {
    if (firstFramePresented_)
        firstFramePresented_();
#ifdef VORLASKADE_HAVE_GL
    if (window_ && !o_.headless) {
        input_->startGamepads();
        engine::Haptics::instance().setBackend(std::make_unique<engine::CallbackHaptics>(
            [this](int milliseconds, float strength) { input_->rumble(milliseconds, strength); }));
    }
#endif
    // The sound device, and the mixer library with it. The front page makes no sound before a
    // tap, and the battle asks for its engine sound again every frame it is not playing.
    if (std::unique_ptr<engine::AudioBackend> audio = openAudio())
        engine::Audio::instance().setBackend(std::move(audio));
}

void Shell::pace(Clock::time_point frameStart) const {
    if (o_.headless)
        return;
    auto interval = std::chrono::duration<double>(engine::App::instance().getAnimationInterval());
    // Only the rest of the interval is slept. With an interval of 1/60 s and 5 ms already used,
    // that is about 11.7 ms. A frame that took longer gives a negative rest and is followed by the
    // next at once; the lost time is not made up.
    auto wait = interval - (Clock::now() - frameStart);
    if (wait.count() > 0)
        std::this_thread::sleep_for(wait);
}

ExitStatus Shell::finish() {
    bool written = allScreenshotsTaken();
    if (!o_.recordFile.empty()) {
        if (!shell::saveRecording(o_.recordFile, match_->recording())) {
            std::fprintf(stderr, "vorlaskade: could not write the recording %s\n",
                         o_.recordFile.c_str());
            written = false;
        }
    }
    if (o_.headless || o_.autoplay || match_->replaying() || !o_.summaryJson.empty())
        written = writeSummary(o_, match_->summary()) && written;
    if (match_->diverged()) {
        std::fprintf(stderr, "vorlaskade: replay diverged from the recording at frame %lu%s\n",
                     match_->divergedAt(),
                     match_->replayFromAnotherBuild() ? " (it comes from another build)" : "");
        return EXIT_DIVERGED;
    }
    return written ? EXIT_OK : EXIT_OUTPUT_FAILED;
}

// A screenshot of a frame the run never reaches could only fail at the end.
bool screenshotsWithinRun(const Options& o, unsigned long lastFrame) {
    for (const ScreenshotRequest& shot : o.screenshots) {
        // The last frame itself is allowed: with a limit of 9000, a request for 9000 passes and
        // one for 9001 is refused.
        if (shot.frame > lastFrame) {
            std::fprintf(stderr,
                         "vorlaskade: --screenshot %lu:%s is past the run's last frame (%lu)\n",
                         shot.frame, shot.file.c_str(), lastFrame);
            return false;
        }
    }
    return true;
}

unsigned long Shell::lastFrame() const {
    return o_.frames > 0         ? static_cast<unsigned long>(o_.frames)
           : match_->replaying() ? match_->replayFrames()
           : o_.headless         ? kDefaultHeadlessFrames
                                 : ~0ul;
}

int Shell::run() {
    if (!outputsApart(o_, namedDataDir(o_)))
        return EXIT_BAD_USAGE;
    if (!checkOutputs(o_))
        return EXIT_OUTPUT_FAILED;
    std::optional<shell::Recording> replay;
    if (!contentFound() || !loadReplay(replay))
        return EXIT_CANNOT_START;
    match_.emplace(o_, std::move(replay), shell::Timing::EVERY_FRAME);
    input_.emplace(match_->mapper());
    const unsigned long limit = lastFrame();
    if (!screenshotsWithinRun(o_, limit))
        return EXIT_BAD_USAGE;
    if (!setUp())
        return EXIT_CANNOT_START;
    auto& app = engine::App::instance();
    while (app.getTotalFrames() < limit) {
        auto start = Clock::now();
#ifdef VORLASKADE_HAVE_GL
        if (window_ && !window_->pumpEvents())
            break;
#endif
        const bool first = app.getTotalFrames() == 0;
        match_->step();
        if (first)
            afterFirstFrame();
        pace(start);
    }
    const ExitStatus status = finish();
    session_.reset();
    return status;
}

} // namespace

int run(const Options& options, const std::function<void()>& firstFramePresented) {
    std::string complaint;
    engine::setLogLevel(
        terminalLogLevel(options.verbose, std::getenv("VORLASKADE_LOG"), complaint));
    // A complaint about the log level is only printed; the run goes on.
    if (!complaint.empty())
        std::fprintf(stderr, "vorlaskade: %s\n", complaint.c_str());
    Shell shell(options, firstFramePresented);
    return shell.run();
}

} // namespace desktop
