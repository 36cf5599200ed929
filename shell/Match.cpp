/*
 * Drives a match frame by frame: input goes into the touch feed, the engine frame runs under a
 * timer, and the bookkeeping follows. Input has two separate paths, recorded events or pilot and
 * mapper, and both end in the same feed. The engine's total frame count is the shared clock: it
 * decides when recorded events are due and which frame a state hash belongs to. Replay events and
 * checkpoints are read through cursors that only move forward, so both lists must be in frame
 * order.
 */
#include "shell/Match.h"

#include "engine/core/App.h"
#include "game/app/GameVersion.h"
#include "game/battle/BattleProbe.h"

#include <chrono>

namespace shell {

Match::Match(const Options& options, std::optional<Recording> replay, Timing timing,
             std::time_t now)
    : autoplay_(options.autoplay), recording_(!options.recordFile.empty()),
      seeded_(replay || options.seed || !options.recordFile.empty()), muted_(options.mute),
      timing_(timing), replay_(std::move(replay)) {
    // The body reads replay_, since the parameter's content has been moved out by now. A replay's
    // seed wins over the option, and the option over the time; the chosen value is kept so that
    // recording() can store it.
    seed_ = replay_ ? replay_->seed : options.seed.value_or(unsigned(now));
    mode_ = replay_ ? replay_->mode : options.mode;
    // The pilot plays battles: it does not wait on the front page.
    if (options.autoplay && mode_ == 0)
        mode_ = 1;
    feed_.setRecording(recording_);
}

Session::Options Match::launchOptions() const {
    Session::Options launch;
    launch.seed = seed_;
    launch.seededClock = seeded_;
    launch.mode = mode_;
    launch.muted = muted_;
    return launch;
}

void Match::touch(TouchPhase phase, int id, const engine::Vec2& point) {
    if (!replay_) // a replay plays only the recorded fingers
        feed_.deliver(phase, id, point);
}

void Match::feedReplay(unsigned long frame) {
    const auto& events = replay_->events;
    // Several events may share a frame: with events at 3, 3 and 5, frame 3 delivers two and the
    // third waits for 5. Using <= also delivers events whose frame has already passed.
    while (replayNext_ < events.size() && events[replayNext_].frame <= frame) {
        const TouchEvent& e = events[replayNext_++];
        feed_.deliver(e.phase, e.id, engine::Vec2(e.x, e.y));
    }
}

void Match::feedInput() {
    if (replay_) {
        feedReplay(engine::App::instance().getTotalFrames());
        return;
    }
    // The pilot must think before the mapper updates, so that its wishes become touches in this
    // frame and not the next.
    if (autoplay_)
        pilot_.think(mapper_, feed_);
    mapper_.update(BattleProbe::sticks(), feed_);
}

void Match::step() {
    feedInput();
    frameAfterInput();
}

void Match::frameAfterInput() {
    using Clock = std::chrono::steady_clock;
    auto& app = engine::App::instance();
    // Only app.frame() lies between the two clock readings; input, state hashing and counting stay
    // out of the measured time.
    const auto start = Clock::now();
    app.frame();
    const double micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    // Whether the battle is live is asked after the frame has run, so it describes the state the
    // frame left behind.
    if (timing_ == Timing::EVERY_FRAME ||
        (app.getPlatform() && app.getPlatform()->drawsFrames() && BattleProbe::numbers().live))
        times_.add(micros);
    afterFrame();
}

void Match::noteCheckpoint(unsigned long frame) {
    if (recording_ && frame % kCheckpointEvery == 0)
        checkpoints_.emplace_back(frame, BattleProbe::stateHash());
}

void Match::checkReplay(unsigned long frame) {
    if (!replay_ || diverged())
        return;
    const auto& cps = replay_->checkpoints;
    // Passes over checkpoints of earlier frames, including the one checked last. With checkpoints
    // at 30 and 60, frame 45 moves on to 60 and returns below; frame 60 compares.
    while (checkpointNext_ < cps.size() && cps[checkpointNext_].first < frame)
        ++checkpointNext_;
    if (checkpointNext_ == cps.size() || cps[checkpointNext_].first != frame)
        return;
    // Counted before the comparison, so the checkpoint that fails is included. Checking stops
    // after it, which keeps divergedAt_ at the first difference.
    ++checkpointsChecked_;
    if (cps[checkpointNext_].second != BattleProbe::stateHash())
        divergedAt_ = frame;
}

void Match::afterFrame() {
    pilot_.observe();
    const unsigned long frame = engine::App::instance().getTotalFrames();
    noteCheckpoint(frame);
    checkReplay(frame);
}

bool Match::replayFromAnotherBuild() const {
    return replay_ && replay_->build != game::gameBuild();
}

Recording Match::recording() const {
    Recording r;
    r.gameVersion = game::gameVersion();
    r.build = game::gameBuild();
    r.seed = seed_;
    r.mode = mode_;
    r.frames = engine::App::instance().getTotalFrames();
    r.events = feed_.recorded();
    r.checkpoints = checkpoints_;
    return r;
}

Summary Match::summary() const {
    Summary s;
    s.version = game::gameVersion();
    // The seed is reported only for a run on the seeded clock; one seeded from the time alone
    // leaves the field untouched.
    if (seeded_)
        s.seed = seed_;
    s.frames = engine::App::instance().getTotalFrames();
    s.numbers = BattleProbe::numbers();
    s.botsDestroyed = pilot_.botsDestroyedSeen();
    s.matches = pilot_.matchesStarted();
    s.bestScore = pilot_.bestScore();
    s.bestLevel = pilot_.bestLevel();
    s.updateMedianUs = times_.median();
    s.updateWorstUs = times_.worst();
    s.stateHash = BattleProbe::stateHash();
    // The checked count stays below the total when the run ended early or diverged before the last
    // checkpoint.
    if (replay_)
        s.replay = ReplayCheck{replay_->checkpoints.size(), checkpointsChecked_, divergedAt_};
    return s;
}

} // namespace shell
