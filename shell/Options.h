// What a run of the game is asked to do, filled from the desktop's command line or from the
// browser page's address. The options a match takes are read by one table for both, so a seed, a
// frame count or a start mode means the same (and is refused the same way) in either shell.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace shell {

struct ScreenshotRequest {
    unsigned long frame = 0;
    std::string file;
};

struct Options {
    // The match, in every shell.
    std::optional<unsigned> seed; // a seeded run uses the game-time clock and replays exactly
    bool autoplay = false;        // the built-in pilot plays (straight into an offline battle)
    int mode = 0;      // 0: start on the front page; 1 offline, 2 online: straight into a match
    long frames = -1;  // -1: play on (windowed, the page) or 9000 (headless)
    bool mute = false; // no sound
    std::string recordFile; // the browser: the name the recording's download is offered under
    std::string replayFile; // the browser: the name of the recording the page was given

    // The desktop's own.
    bool fullscreen = false;
    int width = 960;
    int height = 640;
    std::string dataDir; // empty: VORLASKADE_DATA_DIR, then SDL's pref path
    bool headless = false;
    std::vector<ScreenshotRequest> screenshots;
    std::string summaryJson;
    bool verbose = false; // every log line on the terminal, not only warnings and errors

    // The browser's own: frames back to back instead of at 30 a second.
    bool fast = false;
};

// One option a match takes, spelt the same on the command line ("--seed 7") and in the page's
// address ("?seed=7").
struct MatchOption {
    const char* name; // with its dashes: "--seed"
    const char* help;
    const char* value; // what the value is ("N", "offline|online"), or null for a switch
    // Takes `value` ("" for a switch) into `options`: "" when it was taken, otherwise why not.
    std::string (*take)(Options& options, const std::string& value);
};

// The seed, the frame count, the start mode, the pilot and the sound switch.
std::span<const MatchOption> matchOptions();

// The table's entry for `name` ("--seed"), or null.
const MatchOption* findMatchOption(const std::string& name);

// The name the browser offers a recording's download under, unless the address names another.
inline constexpr const char* kPageRecordingName = "vorlaskade.rec";

// Reads the browser page's arguments (its address made into "--seed 7 --autoplay --fast"): the
// match's options, --fast, --record [NAME] (the match is recorded, offered as a download NAME)
// and --replay NAME (the page holds the recording NAME to replay). An unknown or damaged argument
// is told to `skipped` with the reason and left out, so a hand-edited address still plays.
Options readPageArguments(
    int argc, const char* const* argv,
    const std::function<void(const std::string& argument, const std::string& why)>& skipped);

} // namespace shell
