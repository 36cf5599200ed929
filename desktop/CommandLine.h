// The desktop command line.
#pragma once

#include "engine/core/Log.h"
#include "shell/Options.h"

#include <optional>
#include <string>

namespace desktop {

// The options struct both shells fill; the command line fills it here.
using Options = shell::Options;
using ScreenshotRequest = shell::ScreenshotRequest;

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
