// The files a run writes (screenshots, the summary JSON, the recording) and the run's exit
// statuses. Outputs are checked at start-up, so that a run never plays a whole match to find
// at the end that it cannot write them; a write that still fails (a full disk) is reported and
// changes the exit status.
#pragma once

#include "desktop/CommandLine.h"

#include <string>

namespace desktop {

// What the process exits with.
enum ExitStatus : int {
    EXIT_OK = 0,
    EXIT_CANNOT_START = 1,  // no content, an unreadable recording, no scratch folder, no window
    EXIT_BAD_USAGE = 2,     // a bad flag or value (CommandLine), a screenshot past the end
    EXIT_DIVERGED = 3,      // the replay did not match its recording
    EXIT_OUTPUT_FAILED = 4, // a screenshot, the summary or the recording was not written
};

// True when `path` can be written: its folder exists, it is not a folder, and it can be opened
// (or created) for writing. A file made by the check is removed again; an existing one is left
// as it is. Otherwise false with `error` set to one line.
bool canWriteOutput(const std::string& path, std::string& error);

// Checks every output the options name; prints one line on stderr for each that cannot be
// written and returns false then.
bool checkOutputs(const Options& options);

// False (one line on stderr for each) when two outputs name one file, or an output names the
// saved state in `dataDir` (its settings file or that file's lock): a run would write one over
// the other. Devices and FIFOs (/dev/null) may be named by several.
bool outputsApart(const Options& options, const std::string& dataDir);

// Replaces `path` with `text`; a failure at any step (open, write, close: a full disk often shows
// only there) gives false with `error` set.
bool writeOutputFile(const std::string& path, const std::string& text, std::string& error);

} // namespace desktop
