// Runs the game on the desktop: a window (or headless), the frame loop, input, screenshots,
// record and replay, the autopilot, and the end-of-run summary.
#pragma once

#include "desktop/CommandLine.h"

namespace desktop {

// Returns the process exit status.
int run(const Options& options);

} // namespace desktop
