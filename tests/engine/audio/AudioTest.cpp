/*
 * Drives the process-wide Audio through a backend that records calls, and compares those records
 * with what was asked for. Names are looked up by the shared FileUtils in a temporary tree, so the
 * tests see both the resolved path and the lookups that failed. Log lines tagged "audio" are
 * collected as well. Because Audio, FileUtils and the log sink are shared, the fixture sets them
 * up before each test and puts them back afterwards.
 */
#include "engine/audio/Audio.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::Audio;
using engine::FileUtils;
using engine::LogLevel;
using engine::RecordingAudio;
using Event = engine::RecordingAudio::Event;

namespace {

// The shared Audio and FileUtils, pointed at a temporary tree with "res/sound/hit.mp3", and
// restored afterwards.
class AudioTest : public ::testing::Test {
protected:
    // The old root and search paths are saved before they are replaced; TearDown needs them to
    // undo the change.
    void SetUp() override {
        testsupport::writeFile(tmp_ / "res/sound/hit.mp3", "mp3");
        FileUtils& files = FileUtils::instance();
        savedRoot_ = files.getResourceRoot();
        savedPaths_ = files.getSearchPaths();
        files.setResourceRoot(tmp_.string());
        files.setSearchPaths({"res"});
        // Failed lookups left from earlier use of the shared FileUtils would otherwise mix with
        // those of this test.
        files.clearMissingLookups();

        auto recorder = std::make_unique<RecordingAudio>();
        // The raw pointer is taken before the move: Audio owns the recorder from then on, and
        // recorder_ only looks at it.
        recorder_ = recorder.get();
        Audio::instance().setBackend(std::move(recorder));
        Audio::instance().setMuted(false);
        // The sink captures the fixture, so it must be removed before the fixture is destroyed.
        engine::setLogSink([this](LogLevel, const std::string& tag, const std::string& text) {
            if (tag == "audio") {
                lines_.push_back(text);
            }
        });
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        Audio::instance().setMuted(false);
        // A null backend makes Audio install a fresh recorder; recorder_ must not be used after
        // this.
        Audio::instance().setBackend(nullptr);
        FileUtils& files = FileUtils::instance();
        files.setResourceRoot(savedRoot_);
        files.setSearchPaths(savedPaths_);
        files.clearMissingLookups();
    }

    // A name no earlier test asked for (the once-per-name log lasts for the process).
    static std::string freshMissingName() {
        static int counter = 0;
        return "sound/absent_" + std::to_string(++counter) + ".mp3";
    }

    testsupport::ScratchDir scratch_{"audio-test"};
    // Initialised from scratch_, so it has to stay declared after it.
    const fs::path tmp_ = scratch_.path();
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
    RecordingAudio* recorder_ = nullptr;
    std::vector<std::string> lines_;
};

TEST_F(AudioTest, EffectsResolveThroughTheSearchPaths) {
    Audio& audio = Audio::instance();
    // The arguments after the name are loop, pitch, pan and gain; the checks below find each in
    // the recorded event.
    const unsigned first = audio.playEffect("sound/hit.mp3", false, 1.5f, -0.5f, 0.25f);
    const unsigned second = audio.playEffect("sound/hit.mp3", true);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, first);
    audio.stopEffect(first);

    const auto& events = recorder_->events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, Event::EFFECT);
    EXPECT_EQ(events[0].file, (tmp_ / "res/sound/hit.mp3").string());
    EXPECT_FALSE(events[0].loop);
    EXPECT_FLOAT_EQ(events[0].pitch, 1.5f);
    EXPECT_FLOAT_EQ(events[0].pan, -0.5f);
    EXPECT_FLOAT_EQ(events[0].gain, 0.25f);
    EXPECT_TRUE(events[1].loop);
    EXPECT_EQ(events[2].kind, Event::STOP_EFFECT);
    // The stop carries the id that playEffect returned, which ties it to the first effect and not
    // the second.
    EXPECT_EQ(events[2].id, first);
}

TEST_F(AudioTest, MissingSoundLogsOnceAndPlaysNothing) {
    Audio& audio = Audio::instance();
    const std::string name = freshMissingName();
    EXPECT_EQ(audio.playEffect(name), 0u);
    EXPECT_EQ(audio.playEffect(name), 0u);
    audio.playBackgroundMusic(name);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // A failed lookup ends before the backend: not even the music request leaves an event.
    EXPECT_TRUE(recorder_->events().empty());
    // Three requests for the same name, two effects and one music, share a single log line.
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_NE(lines_[0].find(name), std::string::npos) << lines_[0];
    const auto& missing = FileUtils::instance().missingLookups();
    EXPECT_NE(std::find(missing.begin(), missing.end(), name), missing.end());

    // Another missing name gets its own line.
    EXPECT_EQ(audio.playEffect(freshMissingName()), 0u);
    EXPECT_EQ(lines_.size(), 2u);
}

TEST_F(AudioTest, MutedStartsNothingButStillStops) {
    Audio& audio = Audio::instance();
    audio.playBackgroundMusic("sound/hit.mp3");
    ASSERT_TRUE(audio.isBackgroundMusicPlaying());
    // Forgets the music start, so that the count below covers only what happens while muted.
    recorder_->clear();

    audio.setMuted(true);
    EXPECT_EQ(audio.playEffect("sound/hit.mp3"), 0u);
    audio.playBackgroundMusic("sound/hit.mp3");
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // The stop is the only event: neither muting itself nor the two refused starts add one.
    ASSERT_EQ(recorder_->events().size(), 1u);
    EXPECT_EQ(recorder_->events()[0].kind, Event::STOP_MUSIC);
    // releaseData is false unless the caller asks for it; the next test passes true.
    EXPECT_FALSE(recorder_->events()[0].releaseData);

    audio.setMuted(false);
    EXPECT_NE(audio.playEffect("sound/hit.mp3"), 0u);
}

TEST_F(AudioTest, MusicPlaysUntilStoppedAndNullInstallsTheRecorder) {
    Audio& audio = Audio::instance();
    audio.playBackgroundMusic("sound/hit.mp3", false);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseAll();
    audio.resumeAll();
    audio.stopBackgroundMusic(true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // A reference into the recorder, so it may be read only while that backend is installed.
    const auto& events = recorder_->events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, Event::MUSIC);
    EXPECT_FALSE(events[0].loop);
    EXPECT_EQ(events[1].kind, Event::PAUSE);
    EXPECT_EQ(events[2].kind, Event::RESUME);
    EXPECT_TRUE(events[3].releaseData);

    audio.setBackend(nullptr);
    // The recorder belonged to the replaced backend slot, so the pointer is dropped together with
    // it.
    recorder_ = nullptr;
    // The cast gives null for any other kind of backend, so this proves a recorder took the place.
    EXPECT_NE(dynamic_cast<RecordingAudio*>(&audio.backend()), nullptr);
}

} // namespace

// The player's volumes: effects are scaled (silence starts nothing), the music channel hears its
// own; muting silences the music at once and the volumes come back with the sound.
TEST_F(AudioTest, VolumesScaleEffectsAndTheMusicAndMutingWinsOverThem) {
    Audio& audio = Audio::instance();
    audio.setEffectVolume(0.5f);
    EXPECT_NE(audio.playEffect("sound/hit.mp3", false, 1.f, 0.f, 0.8f), 0u);
    // The gain asked for times the player's volume: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(recorder_->events().back().gain, 0.4f);
    audio.setEffectVolume(0.f);
    // At volume zero the effect is not started silently; it is refused with id 0, like a missing
    // sound.
    EXPECT_EQ(audio.playEffect("sound/hit.mp3"), 0u);

    audio.setMusicVolume(0.3f);
    EXPECT_FLOAT_EQ(recorder_->musicVolume(), 0.3f);
    EXPECT_NE(audio.playAtMusicVolume("sound/hit.mp3"), 0u);
    // The effect volume is still zero here, so the 0.3 can only come from the music volume.
    EXPECT_FLOAT_EQ(recorder_->events().back().gain, 0.3f);
    audio.setMuted(true);
    EXPECT_FLOAT_EQ(recorder_->musicVolume(), 0.f);
    EXPECT_EQ(audio.playAtMusicVolume("sound/hit.mp3"), 0u);
    audio.setMusicVolume(2.f); // clamped, and still silent while muted
    EXPECT_FLOAT_EQ(recorder_->musicVolume(), 0.f);
    audio.setMuted(false);
    // The 2.0 set while muted was kept as 1.0 and reaches the backend only now.
    EXPECT_FLOAT_EQ(recorder_->musicVolume(), 1.f);
    // TearDown does not reset the volumes, and they live in the shared Audio: without these two
    // lines later tests in the process would inherit an effect volume of zero.
    audio.setMusicVolume(1.f);
    audio.setEffectVolume(1.f);
}
