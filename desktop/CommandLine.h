// The desktop command line.
#pragma once

#include "engine/core/Log.h"

#include <optional>
#include <string>
#include <vector>

namespace desktop {

struct ScreenshotRequest {
    unsigned long frame = 0;
    std::string file;
};

struct Options {
    bool fullscreen = false;
    int width = 960;
    int height = 640;
    std::string dataDir; // empty: VORLASKADE_DATA_DIR, then SDL's pref path
    bool mute = false;
    bool headless = false;
    long frames = -1; // -1: run until quit (windowed) or 9000 (headless)
    std::optional<unsigned> seed;
    bool autoplay = false;
    int mode = 0; // 0: start on the front page; 1 offline, 2 online: straight into a match
    std::vector<ScreenshotRequest> screenshots;
    std::string recordFile;
    std::string replayFile;
    std::string summaryJson;
    bool verbose = false; // every log line on the terminal, not only warnings and errors
};

struct ParseResult {
    // Set when the program should exit right away with this status (help, version, bad flags).
    std::optional<int> exitStatus;
    Options options;
};

// Parses argv. Help and version print to stdout and exit 0; an unknown flag or a bad value prints
// one line to stderr and exits 2.
ParseResult parseCommandLine(int argc, char** argv, const char* version);

// The lowest level of log line the terminal shows: warnings and errors by default; everything
// with --verbose; else what VORLASKADE_LOG names (debug, info, warning or warn, error; any case).
// An unknown VORLASKADE_LOG keeps the default and says why in `complaint`.
engine::LogLevel terminalLogLevel(bool verbose, const char* env, std::string& complaint);

} // namespace desktop
