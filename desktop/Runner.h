// Runs the game on the desktop: a window (or headless), the frame loop, input, screenshots,
// record and replay, the autopilot, and the end-of-run summary.
#pragma once

#include "desktop/CommandLine.h"

#include <functional>

namespace desktop {

// Returns the process exit status. `firstFramePresented`, when set, is called once, right after
// the first frame was handed to the screen (the start-up benchmark times a player's wait to it).
int run(const Options& options, const std::function<void()>& firstFramePresented = {});

} // namespace desktop
