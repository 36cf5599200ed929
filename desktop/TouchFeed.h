// Every touch the game sees on the desktop, real or synthetic, goes through the feed: it hands the
// touch to the engine's dispatcher and, when recording, notes it with the frame it arrived before.
#pragma once

#include "engine/core/Touch.h"
#include "engine/core/Types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

using TouchPhase = engine::TouchPhase;

struct TouchEvent {
    unsigned long frame = 0; // App::getTotalFrames() when the touch was delivered
    TouchPhase phase = TouchPhase::BEGAN;
    int id = 0;
    float x = 0, y = 0; // design points
    bool operator==(const TouchEvent&) const = default;
};

class TouchFeed {
public:
    void deliver(TouchPhase phase, int id, const engine::Vec2& point);
    void setRecording(bool recording) { recording_ = recording; }
    const std::vector<TouchEvent>& recorded() const { return recorded_; }

private:
    bool recording_ = false;
    std::vector<TouchEvent> recorded_;
};

// A recorded run: the seed, the start mode and every touch with its frame.
struct Recording {
    std::string gameVersion;
    unsigned seed = 0;
    int mode = 0;
    unsigned long frames = 0;
    std::vector<TouchEvent> events;
    // Battle-state hashes at chosen frames (after that frame ran), checked by a replay.
    std::vector<std::pair<unsigned long, uint64_t>> checkpoints;
};

bool saveRecording(const std::string& path, const Recording& recording);
// Reads `text` (the file's contents). On failure `error` says why in one line: not a recording,
// made by another version, truncated, or a damaged line.
std::optional<Recording> parseRecording(const std::string& text, const std::string& expectedVersion,
                                        std::string& error);
std::optional<Recording> loadRecording(const std::string& path, const std::string& expectedVersion,
                                       std::string& error);

} // namespace desktop
