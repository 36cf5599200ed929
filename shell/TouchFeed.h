// Every touch the game sees in a shell, real or synthetic, goes through the feed: it hands the
// touch to the engine's dispatcher and, when recording, notes it with the frame it arrived before.
#pragma once

#include "engine/core/Touch.h"
#include "engine/core/Types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace shell {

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
//
// The file is text: "vorlaskade-recording 2", then "version V", "build B" (the recording
// build's game::gameBuild), "seed S" (0 to 4294967295),
// "mode M" (0 front page, 1 offline, 2 online), "frames F" (at most kMaxFrames), "events N" and N
// lines "FRAME PHASE ID X Y" (frames in order, none past F), "checkpoints N" and N lines
// "FRAME HASH" (none past F), and "end". A file is at most kMaxBytes long. Lines may end in
// "\r\n". Recordings of the first format ("vorlaskade-recording 1", no build line) are read
// with an empty build.
struct Recording {
    static constexpr unsigned long kMaxFrames = 30ul * 60 * 60 * 24; // a day at 30 frames/s
    static constexpr size_t kMaxBytes = size_t(256) << 20;

    std::string gameVersion;
    std::string build; // "" in a recording of the first format
    unsigned seed = 0;
    int mode = 0;
    unsigned long frames = 0;
    std::vector<TouchEvent> events;
    // Battle-state hashes at chosen frames (after that frame ran), checked by a replay.
    std::vector<std::pair<unsigned long, uint64_t>> checkpoints;
};

// The recording as the text of its file.
std::string formatRecording(const Recording& recording);
bool saveRecording(const std::string& path, const Recording& recording);
// Reads `text` (the file's contents). On failure `error` says why in one line: not a recording,
// made by another version, truncated, a header value out of its range, or a damaged line.
std::optional<Recording> parseRecording(const std::string& text, const std::string& expectedVersion,
                                        std::string& error);
// Reads a regular file of at most kMaxBytes; anything else is refused with the reason.
// A recording of another build of the same version is read: whether it may be replayed is the
// caller's call (anotherBuild below says so).
std::optional<Recording> loadRecording(const std::string& path, const std::string& expectedVersion,
                                       std::string& error);

// "" when `recording` was made by `build`; otherwise one line saying it comes from another build
// (or one that did not note its build) and may diverge.
std::string anotherBuild(const Recording& recording, const std::string& build);

} // namespace shell
