// The browser shell: the game on SDL2's emscripten backend, one frame per 1/30 s driven by the
// browser's animation frames, the saved state in IndexedDB, input through the desktop's mapping.
#pragma once

#include <optional>
#include <string>

namespace web {

struct Options {
    std::optional<unsigned> seed; // a seeded run uses the game-time clock and replays exactly
    bool autoplay = false;        // the built-in pilot plays (straight into an offline battle)
    int mode = 0;                 // 0: front page; 1 offline, 2 online: straight into a battle
    long frames = -1;             // stop after this many frames (-1: play on)
    bool fast = false;            // run frames back to back instead of at 30 a second
    bool mute = false;
    bool verbose = false; // the console shows every log line, debug and info too
};

// Reads the page's arguments ("--seed 7 --autoplay --frames 3000 --fast --mode 1 --mute
// --verbose").
// Unknown or damaged arguments are logged and skipped: a hand-edited address still plays.
Options parseOptions(int argc, char** argv);

// Starts the game once the saved state is loaded (or known to be unavailable: the game then
// plays without saving). Nothing blocks: the frames run from the browser's animation frames.
void start(const Options& options);

} // namespace web
