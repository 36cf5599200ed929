// The browser shell: the game on SDL2's emscripten backend, one frame per 1/30 s driven by the
// browser's animation frames, the saved state in IndexedDB; the match, its input and its summary
// are the shells' shared ones (shell/).
#pragma once

#include "shell/Options.h"

namespace web {

// Reads the page's arguments ("--seed 7 --autoplay --frames 3000 --fast --mode offline --mute"):
// the options a match takes on the command line, --fast (frames back to back) and --verbose
// (every log line on the console). Unknown or damaged arguments are logged and skipped: a
// hand-edited address still plays.
shell::Options parseOptions(int argc, char** argv);

// Starts the game once the saved state is loaded (or known to be unavailable: the game then
// plays without saving). Nothing blocks: the frames run from the browser's animation frames.
void start(const shell::Options& options);

} // namespace web
