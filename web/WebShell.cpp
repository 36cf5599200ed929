#include "web/WebShell.h"

#include "engine/audio/sdl/SdlMixerAudio.h"
#include "engine/core/App.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/host/Haptics.h"
#include "engine/render/gl/SdlPlatform.h"
#include "game/app/GameVersion.h"
#include "game/app/Session.h"
#include "game/battle/BattleProbe.h"
#include "shell/Match.h"
#include "shell/SdlInput.h"
#include "shell/WindowWiring.h"
#include "web/BattleContent.h"
#include "web/PageShape.h"
#include "web/TextEntry.h"
#include "web/WebPage.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace web {

namespace {

constexpr const char* kTag = "web";
// At most this many frames catch up after a slow animation frame: a tab that was throttled
// does not fast-forward the battle.
constexpr int kMaxCatchUpFrames = 2;
// A fast run steps frames back to back for this long per animation frame, so the page stays
// responsive while a seeded match plays through.
constexpr double kFastBudgetMs = 12.0;

class Shell {
public:
    Shell(const shell::Options& o, std::optional<shell::Recording> replay)
        : o_(o), match_(o_, std::move(replay), shell::Timing::DRAWN_BATTLE_FRAMES),
          input_(match_.mapper()) {}
    bool launch();
    void tick();
    std::string battleJson() const;
    std::string savedJson() const;
    const std::string& summary() const { return summary_; }
    // What was recorded so far, as a recording's file; empty when the run does not record.
    std::string recordingText() const {
        return o_.recordFile.empty() ? "" : shell::formatRecording(match_.recording());
    }

private:
    std::unique_ptr<engine::Platform> openWindow();
    bool stepFrame();
    void finish();
    // A replay ends with its recording; other runs with their frame count, if they have one.
    bool finished() const {
        const unsigned long frames = engine::App::instance().getTotalFrames();
        if (o_.frames > 0)
            return frames >= static_cast<unsigned long>(o_.frames);
        return match_.replaying() && frames >= match_.replayFrames();
    }

    shell::Options o_;
    shell::Match match_;
    shell::SdlInput input_;
    // After the match: the game is torn down before the pilot and its fingers go.
    Session session_;
    engine::SdlPlatform* window_ = nullptr;
    double lastTick_ = 0;
    double due_ = 0;
    unsigned flushesKept_ = 0;
    bool firstFrameShown_ = false;
    bool heldByHint_ = false;   // the turn-your-device hint shows: the game waits
    bool frameHeld_ = false;    // a frame's input started a battle still waiting for its content
    engine::Size shapeLaidOut_; // the canvas size the front page was last laid out for
    void followPageShape();
    std::string summary_;
};

std::unique_ptr<engine::Platform> Shell::openWindow() {
    engine::SdlPlatform::Options po;
    // The canvas takes its size from the page (the whole window); SDL reads it at creation and
    // follows every resize at the device pixel ratio.
    po.resizable = true;
    auto window = engine::SdlPlatform::create(po);
    if (!window)
        return nullptr;
    window_ = window.get();
    shell::connectWindow(*window_, session_, input_, match_);
    return window;
}

bool Shell::launch() {
    // The content is packed at the root of the page's file system (/res).
    engine::FileUtils::instance().setResourceRoot("/");
    Session::Options so = match_.launchOptions();
    so.dataDir = kSaveDir;
    so.openPlatform = [this] { return openWindow(); };
    holdBattlesForTheirContent();
    if (!o_.mute)
        so.openAudio = [] { return engine::SdlMixerAudio::create(); };
    switch (session_.launch(so)) {
    case Session::Outcome::LAUNCHED:
        break;
    case Session::Outcome::NO_PLATFORM:
        pageError("This browser could not start WebGL, which the game needs to draw.");
        return false;
    case Session::Outcome::LAUNCH_FAILED:
    case Session::Outcome::DATA_IN_USE: // not asked for: a second tab plays without saving
        pageError("The game could not start (see the console for details).");
        return false;
    }
    input_.startGamepads();
    engine::Haptics::instance().setBackend(
        std::make_unique<engine::CallbackHaptics>([this](int milliseconds, float strength) {
            input_.rumble(milliseconds, strength);
            // Phones that have a motor; elsewhere the browser has no such call and nothing
            // happens.
            EM_ASM(
                {
                    if (navigator.vibrate)
                        navigator.vibrate($0);
                },
                milliseconds);
        }));
    flushesKept_ = engine::Settings::instance().flushCount();
    engine::logTagged(engine::LogLevel::INFO, kTag, "%s started, seed %u", game::gameVersion(),
                      match_.seed());
    lastTick_ = emscripten_get_now();
    return true;
}

void Shell::tick() {
    if (!window_->pumpEvents())
        return; // a page never closes its own window: nothing to quit
    double now = emscripten_get_now();
    due_ = std::min(due_ + (now - lastTick_), 1000.0 * kMaxCatchUpFrames / 30.0);
    lastTick_ = now;
    if (!summary_.empty())
        return;
    followPageShape();
    letWaitingBattleIn();
    const double interval = 1000.0 * engine::App::instance().getAnimationInterval();
    if (heldByHint_ || battleWaitsForContent()) {
        due_ = 0; // the game resumes where it stopped, with nothing to catch up
    } else if (o_.fast) {
        // Only the first frame of each batch is drawn: the others would never be seen.
        for (int i = 0; !finished() && emscripten_get_now() - now < kFastBudgetMs; ++i) {
            window_->setDrawsFrames(i == 0);
            if (!stepFrame())
                break;
        }
        window_->setDrawsFrames(true);
        due_ = 0;
    } else {
        while (!finished() && due_ >= interval && stepFrame())
            due_ -= interval;
    }
    // Every save reaches IndexedDB: flushes happen only where the game saves on purpose.
    unsigned flushes = engine::Settings::instance().flushCount();
    if (flushes != flushesKept_) {
        flushesKept_ = flushes;
        persistSavedState();
    }
    followTextEntry(window_->frameSize());
    followBattle();
    if (!firstFrameShown_ && engine::App::instance().getTotalFrames() > 0) {
        firstFrameShown_ = true;
        pageFirstFrame();
    }
    if (finished())
        finish();
}

// One frame of the match. When its input starts a battle whose content is still on its way,
// the rest of the frame waits with it and runs once the battle is let in: the frames and their
// order are those of a run that had the content from the start.
bool Shell::stepFrame() {
    if (!frameHeld_)
        match_.feedInput();
    frameHeld_ = battleWaitsForContent();
    if (frameHeld_)
        return false;
    match_.frameAfterInput();
    return true;
}

void Shell::followPageShape() {
    const bool held = turnHintShown();
    if (held && !heldByHint_)
        match_.mapper().releaseAll(); // no key or button stays held behind the hint
    heldByHint_ = held;
    const engine::Size shape = window_->frameSize();
    if ((shape.width != shapeLaidOut_.width || shape.height != shapeLaidOut_.height) &&
        layFrontPageOutForShape())
        shapeLaidOut_ = shape;
}

void Shell::finish() {
    const shell::Summary summary = match_.summary();
    summary_ = shell::summaryJson(summary);
    std::printf("%s\n", shell::summaryLine(summary).c_str());
    std::fflush(stdout);
    if (match_.diverged())
        engine::logTagged(engine::LogLevel::WARN, kTag,
                          "the replay diverged from the recording %s at frame %lu",
                          o_.replayFile.c_str(), match_.divergedAt());
}

std::string Shell::battleJson() const {
    BattleProbe::Numbers n = BattleProbe::numbers();
    BattleProbe::Field f = BattleProbe::field();
    std::optional<BattleProbe::StickLayout> sticks = BattleProbe::sticks();
    engine::Size frame = window_ ? window_->frameSize() : engine::Size();
    engine::Size visible = engine::App::instance().getVisibleSize();
    engine::Rect shown = engine::App::instance().getViewport();
    char stickText[160] = "null";
    if (sticks)
        std::snprintf(stickText, sizeof stickText,
                      "{\"drive\":{\"x\":%.2f,\"y\":%.2f},\"fire\":{\"x\":%.2f,\"y\":%.2f},"
                      "\"radius\":%.2f}",
                      double(sticks->driveCentre.x), double(sticks->driveCentre.y),
                      double(sticks->fireCentre.x), double(sticks->fireCentre.y),
                      double(sticks->radius));
    char buf[1280];
    std::snprintf(buf, sizeof buf,
                  "{\"frame\":%lu,\"width\":%d,\"height\":%d,\"visible_width\":%.1f,"
                  "\"visible_height\":%.1f,\"viewport\":[%.1f,%.1f,%.1f,%.1f],\"in_battle\":%s,"
                  "\"live\":%s,\"sticks\":%s,\"hero\":%s,"
                  "\"hero_x\":%.2f,\"hero_y\":%.2f,\"camera_x\":%.2f,\"camera_y\":%.2f,"
                  "\"hero_defeated\":%s,\"score\":%d,\"kills\":%d,\"coins\":%d,\"level\":%d,"
                  "\"life\":%.2f,\"bots\":%d,\"bullets\":%d,\"hero_bullets\":%d,"
                  "\"frame_median_ms\":%.3f,\"frames_timed\":%llu,\"state_hash\":\"%016llx\"}",
                  engine::App::instance().getTotalFrames(), int(frame.width), int(frame.height),
                  double(visible.width), double(visible.height), double(shown.origin.x),
                  double(shown.origin.y), double(shown.size.width), double(shown.size.height),
                  n.inBattle ? "true" : "false", n.live ? "true" : "false", stickText,
                  f.hero && f.hero->onField ? "true" : "false", f.hero ? double(f.hero->at.x) : 0.0,
                  f.hero ? double(f.hero->at.y) : 0.0, double(n.camera.x), double(n.camera.y),
                  n.heroDefeated ? "true" : "false", n.score, n.kills, n.coins, n.level,
                  double(n.life), n.bots, n.bullets, n.heroBullets, match_.times().median() / 1000,
                  static_cast<unsigned long long>(match_.times().count()),
                  static_cast<unsigned long long>(BattleProbe::stateHash()));
    return buf;
}

// A JSON string's contents: quotes and backslashes escaped, control characters left out.
std::string jsonText(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (c == '"' || c == '\\')
            escaped += '\\';
        if (static_cast<unsigned char>(c) >= 0x20)
            escaped += c;
    }
    return escaped;
}

std::string Shell::savedJson() const {
    auto& s = engine::Settings::instance();
    return "{\"name\":\"" + jsonText(s.getStringForKey("player_Name")) +
           "\",\"coins\":" + std::to_string(s.getIntegerForKey("coinNumber")) +
           ",\"saves\":" + std::to_string(s.flushCount()) + ",\"not_saving\":\"" +
           jsonText(s.notSavingReason()) + "\"}";
}

// The one shell of the page; it lives until the page goes away.
Shell* page = nullptr;
std::string reply; // keeps the text handed to JavaScript alive until the next call

void tickShell() {
    page->tick();
}

} // namespace

shell::Options parseOptions(int argc, char** argv) {
    // --verbose is the page's own: the console's level, as on the desktop's terminal.
    bool verbose = false;
    std::vector<const char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && !std::strcmp(argv[i], "--verbose"))
            verbose = true;
        else
            rest.push_back(argv[i]);
    }
    shell::Options o = shell::readPageArguments(
        int(rest.size()), rest.data(), [](const std::string& argument, const std::string& why) {
            engine::logTagged(engine::LogLevel::WARN, kTag, "ignoring the page argument %s: %s",
                              argument.c_str(), why.c_str());
        });
    o.verbose = verbose;
    return o;
}

// The recording the page was given (chosen, dropped or named in its address), read as the desktop
// reads a file; nullopt (and the page says why) when it is not one this version can replay.
std::optional<shell::Recording> pageReplay(const std::string& name, bool& refused) {
    refused = false;
    if (name.empty())
        return std::nullopt;
    std::string error;
    std::optional<shell::Recording> replay =
        shell::parseRecording(pageRecordingText(), game::gameVersion(), error);
    if (!replay) {
        refused = true;
        pageError(("The recording " + name + " cannot be replayed: " + error + ".").c_str());
    }
    return replay;
}

void start(const shell::Options& options) {
    if (page)
        return;
    bool refused = false;
    std::optional<shell::Recording> replay = pageReplay(options.replayFile, refused);
    if (refused)
        return;
    page = new Shell(options, std::move(replay));
    if (!page->launch())
        return;
    pageReady();
    // 0: the browser's animation frames drive the loop; the shell paces the game at 30 a second.
    emscripten_set_main_loop(tickShell, 0, 0);
}

} // namespace web

// Read-only views for the page and its tests. Each returns JSON text valid until the next call.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* vorlaskade_battle_json() {
    web::reply = web::page ? web::page->battleJson() : "{}";
    return web::reply.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* vorlaskade_saved_json() {
    web::reply = web::page ? web::page->savedJson() : "{}";
    return web::reply.c_str();
}

// Empty until a run with a frame limit (or a replay) has played all its frames.
EMSCRIPTEN_KEEPALIVE const char* vorlaskade_summary_json() {
    web::reply = web::page ? web::page->summary() : "";
    return web::reply.c_str();
}

// The recording so far, as its file's text (the page offers it as a download); empty when the
// address did not ask for a recording.
EMSCRIPTEN_KEEPALIVE const char* vorlaskade_recording() {
    web::reply = web::page ? web::page->recordingText() : "";
    return web::reply.c_str();
}
}
