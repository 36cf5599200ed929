// The browser shell: the game on SDL2's emscripten backend, one frame per 1/30 s driven by the
// browser's animation frames, the saved state in IndexedDB; the match, its input and its summary
// are the shells' shared ones (shell/).
#pragma once

#include "shell/Options.h"

namespace web {

// The frames bench/web_frame.sh times in the page ("--time-frames FROM:COUNT"): the match plays
// up to frame FROM as fast as the page allows, then COUNT frames are drawn, one an
// animation frame, each engine frame timed on the page's clock; then the run ends as a run with
// a frame count does. The native half (bench/frame_cpu_bench) plays the same frames the same way.
struct TimedFrames {
    unsigned long from = 0;
    unsigned long count = 0; // none timed
};

// Reads the page's arguments ("--seed 7 --autoplay --frames 3000 --fast --mode offline --mute"):
// the options a match takes on the command line, --fast (frames back to back), --verbose
// (every log line on the console) and --time-frames (into `timed`). Unknown or damaged
// arguments are logged and skipped: a hand-edited address still plays.
shell::Options parseOptions(int argc, char** argv, TimedFrames& timed);

// Starts the game once the saved state is loaded (or known to be unavailable: the game then
// plays without saving). Nothing blocks: the frames run from the browser's animation frames.
void start(const shell::Options& options, const TimedFrames& timed);

} // namespace web
