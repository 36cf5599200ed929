// The end of a run in numbers, the same in every shell: the desktop prints it as one line (and
// writes it as JSON when asked), the browser hands the JSON to its page.
#pragma once

#include "game/battle/BattleProbe.h"

#include <cstdint>
#include <optional>
#include <string>

namespace shell {

// How a replay's checkpoints compared with the battle it played.
struct ReplayCheck {
    size_t checkpoints = 0;       // in the recording
    size_t checked = 0;           // reached and compared (a divergence ends the comparing)
    unsigned long divergedAt = 0; // the first frame whose battle differed, 0 when none did
};

struct Summary {
    std::string version;
    std::optional<unsigned> seed; // a seeded run's seed (its own or its recording's)
    unsigned long frames = 0;
    BattleProbe::Numbers numbers;
    int botsDestroyed = 0; // seen by the pilot's bookkeeping, over every match of the run
    int matches = 0;
    int bestScore = 0;
    int bestLevel = 0;
    double updateMedianUs = 0; // the frame times the shell measured (see shell::Timing)
    double updateWorstUs = 0;
    uint64_t stateHash = 0;
    std::optional<ReplayCheck> replay; // a replay's only
};

// "summary: frames=... hash=...", without a newline.
std::string summaryLine(const Summary& summary);
// The summary with the hero's numbers (and a replay's checkpoints), as a JSON object ending in a
// newline.
std::string summaryJson(const Summary& summary);

} // namespace shell
