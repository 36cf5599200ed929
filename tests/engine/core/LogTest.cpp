/*
 * Exercises the tagged log from two sides: a sink installed with setLogSink that collects lines in
 * a local vector, and stderr as captured by gtest. The sinks hold references to locals of the
 * test, so the fixture removes them in TearDown and puts the minimum level back for the next test.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using engine::LogLevel;

namespace {

struct Line {
    LogLevel level;
    std::string tag, text;
};

class LogTest : public ::testing::Test {
protected:
    void TearDown() override {
        engine::setLogSink(nullptr);
        engine::setLogLevel(LogLevel::DEBUG);
    }
};

TEST_F(LogTest, StderrLinesCarryLevelAndTagAndRespectTheMinimum) {
    std::vector<Line> lines;
    engine::setLogSink([&](LogLevel level, const std::string& tag, const std::string& text) {
        lines.push_back({level, tag, text});
    });
    engine::setLogLevel(LogLevel::WARN);
    testing::internal::CaptureStderr();
    engine::logTagged(LogLevel::INFO, "audio", "quiet %d", 1);
    // The argument carries its own percent sign, which must come out as it is and not be read as
    // another format.
    engine::logTagged(LogLevel::ERROR, "settings", "loud %s", "100%");
    engine::log("score %d", 40);
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(err, "[ERROR] settings: loud 100%\n");
    // The sink sees every line, below the minimum too; engine::log is the game's tag.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].tag, "audio");
    EXPECT_EQ(lines[1].level, LogLevel::ERROR);
    EXPECT_EQ(lines[2].level, LogLevel::INFO);
    EXPECT_EQ(lines[2].tag, "game");
    EXPECT_EQ(lines[2].text, "score 40");
}

TEST_F(LogTest, LinesFromManyThreadsAllReachTheSink) {
    // The sink itself is unsynchronised: the log must serialise the calls.
    std::vector<std::string> texts;
    engine::setLogSink(
        [&](LogLevel, const std::string&, const std::string& text) { texts.push_back(text); });
    // DEBUG lies below this minimum, so the lines stay off stderr while the sink still gets them.
    engine::setLogLevel(LogLevel::ERROR);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 500; ++i) {
                engine::logTagged(LogLevel::DEBUG, "test", "thread %d line %d", t, i);
            }
        });
    }
    for (std::thread& thread : threads) {
        // The vector has no lock, so its size is read only after the last writer has ended: 4
        // threads of 500 lines make 2000.
        thread.join();
    }
    EXPECT_EQ(texts.size(), 2000u);
}

} // namespace
