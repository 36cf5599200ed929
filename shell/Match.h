// One match as every shell plays it (the desktop window, the headless run, the in-process
// matches of the tests and benchmarks, the browser): the start it launches with, and the frame
// step. Each frame the fingers come from a recording being replayed, or from the pilot and the
// player's keys, pads and pointer mapped onto the joysticks; then the engine frame runs (timed);
// then the pilot counts what happened and the recording notes or checks the battle's state.
#pragma once

#include "engine/core/Types.h"
#include "game/app/Session.h"
#include "shell/Autopilot.h"
#include "shell/FrameTimes.h"
#include "shell/InputMapper.h"
#include "shell/Options.h"
#include "shell/Summary.h"
#include "shell/TouchFeed.h"

#include <ctime>
#include <optional>

namespace shell {

// Which frames count in the summary's frame times.
enum class Timing {
    EVERY_FRAME,        // every engine frame, drawing included when the platform draws
    DRAWN_BATTLE_FRAMES // only the frames of a running battle that were drawn
};

class Match {
public:
    // A recording notes the battle's state hash after every this many frames.
    static constexpr unsigned long kCheckpointEvery = 30;

    // `replay`, when given, decides the seed and the start mode and plays its own fingers only.
    // Without a seed the run is seeded from `now`; it plays on the wall clock unless it is
    // recorded (a recording always plays on the game-time clock, so that it replays).
    Match(const Options& options, std::optional<Recording> replay, Timing timing,
          std::time_t now = std::time(nullptr));
    Match(const Match&) = delete;
    Match& operator=(const Match&) = delete;

    // The launch this match asks for: its seed, clock, start mode and sound. The shell adds its
    // data folder, platform and sound backend.
    Session::Options launchOptions() const;
    unsigned seed() const { return seed_; }
    int mode() const { return mode_; }

    // A finger of the player's (mouse, touch screen): to the game, unless a replay plays.
    void touch(TouchPhase phase, int id, const engine::Vec2& point);

    // Input, the timed engine frame, then the bookkeeping.
    void step();
    // The parts of step(): the input, then the rest (for a caller that must look between them:
    // the browser holds a frame whose input started a battle still waiting for its content)...
    void feedInput();
    void frameAfterInput();
    // ...and the bookkeeping alone, for a caller that times the engine frame itself.
    void afterFrame();

    // The replay reached a checkpoint whose battle state differs from the recording's.
    bool diverged() const { return divergedAt_ != 0; }
    unsigned long divergedAt() const { return divergedAt_; }
    bool replaying() const { return replay_.has_value(); }
    // The recording being replayed was made by another build (or one that did not note it).
    bool replayFromAnotherBuild() const;
    // How many frames the recording being replayed lasts (0 when not replaying).
    unsigned long replayFrames() const { return replay_ ? replay_->frames : 0; }
    // What was played so far, as a recording (its fingers only when recording was asked for).
    Recording recording() const;
    Summary summary() const;

    InputMapper& mapper() { return mapper_; }
    TouchFeed& feed() { return feed_; }
    const Autopilot& pilot() const { return pilot_; }
    const FrameTimes& times() const { return times_; }

private:
    void feedReplay(unsigned long frame);
    void noteCheckpoint(unsigned long frame);
    void checkReplay(unsigned long frame);

    const bool autoplay_;
    const bool recording_;
    const bool seeded_;
    const bool muted_;
    const Timing timing_;
    std::optional<Recording> replay_;
    unsigned seed_ = 0;
    int mode_ = 0;
    InputMapper mapper_;
    TouchFeed feed_;
    Autopilot pilot_;
    FrameTimes times_;
    size_t replayNext_ = 0;
    size_t checkpointNext_ = 0;
    size_t checkpointsChecked_ = 0;
    unsigned long divergedAt_ = 0;
    std::vector<std::pair<unsigned long, uint64_t>> checkpoints_;
};

} // namespace shell
