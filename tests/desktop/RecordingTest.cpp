/*
 * Checks the text form of a touch recording: what is saved must parse back unchanged, and a file
 * of another game version or with damage must be refused with a telling error. Both tests start
 * from the same sample, written to a real file and read back as text. The damage is done to that
 * text, so its search strings depend on how events are written.
 */
#include "desktop/TouchFeed.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

desktop::Recording sample() {
    desktop::Recording r;
    r.gameVersion = "1.2.3";
    r.seed = 7;
    r.mode = 1;
    r.frames = 300;
    // The second event's fractions are not exact in binary, so a writer that rounds to too few
    // digits fails the exact comparison.
    r.events = {{10, desktop::TouchPhase::BEGAN, 1001, 192.f, 192.f},
                {10, desktop::TouchPhase::MOVED, 1001, 0.1f + 250.f, 1.f / 3.f},
                {42, desktop::TouchPhase::ENDED, 1001, 250.1f, 0.3333f}};
    // The second hash has its top bit set and would not fit a signed 64-bit number.
    r.checkpoints = {{30, 0x0123456789abcdefull}, {60, 0xfedcba9876543210ull}};
    return r;
}

std::string saved(const desktop::Recording& r) {
    // A folder of its own: the tests of this file run side by side under ctest.
    testsupport::ScratchDir dir("recording-test");
    const std::string path = dir / "recording.rec";
    // EXPECT rather than ASSERT: a fatal assertion needs a function that returns void.
    EXPECT_TRUE(desktop::saveRecording(path, r));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(RecordingTest, RoundTripKeepsEveryTouchExactly) {
    std::string error;
    auto back = desktop::parseRecording(saved(sample()), "1.2.3", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->seed, 7u);
    EXPECT_EQ(back->mode, 1);
    EXPECT_EQ(back->frames, 300u);
    EXPECT_EQ(back->events, sample().events);
    EXPECT_EQ(back->checkpoints, sample().checkpoints);
}

TEST(RecordingTest, RefusesOtherVersionsAndDamagedFiles) {
    // The cuts and replacements below look for "42 e", the start of the last event; cutting there
    // leaves two of the three events.
    std::string text = saved(sample());
    struct Case {
        const char* what;
        std::string text;
        const char* expectedWord;
    } cases[] = {
        {"another version", text, "version"},
        {"not a recording", "hello\n", "not a"},
        {"empty", "", "not a"},
        {"truncated events", text.substr(0, text.find("42 e")), "truncated"},
        {"truncated end", text.substr(0, text.size() - 4), "truncated"},
        {"damaged event", std::string(text).replace(text.find("42 e"), 4, "42 z"), "damaged"},
        {"position beyond a float", std::string(text).replace(text.find("250.1"), 5, "2e53"),
         "damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        // The first case's text is intact, so only the version asked for can cause the refusal.
        const char* version = std::string(c.what) == "another version" ? "9.9.9" : "1.2.3";
        EXPECT_FALSE(desktop::parseRecording(c.text, version, error));
        EXPECT_NE(error.find(c.expectedWord), std::string::npos) << error;
    }
}

} // namespace
