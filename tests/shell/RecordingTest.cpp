#include "shell/TouchFeed.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

shell::Recording sample() {
    shell::Recording r;
    r.gameVersion = "1.2.3";
    r.build = "00112233aabbccdd";
    r.seed = 7;
    r.mode = 1;
    r.frames = 300;
    r.events = {{10, shell::TouchPhase::BEGAN, 1001, 192.f, 192.f},
                {10, shell::TouchPhase::MOVED, 1001, 0.1f + 250.f, 1.f / 3.f},
                {42, shell::TouchPhase::ENDED, 1001, 250.1f, 0.3333f}};
    r.checkpoints = {{30, 0x0123456789abcdefull}, {60, 0xfedcba9876543210ull}};
    return r;
}

std::string saved(const shell::Recording& r) {
    // A folder of its own: the tests of this file run side by side under ctest.
    testsupport::ScratchDir dir("recording-test");
    const std::string path = dir / "recording.rec";
    EXPECT_TRUE(shell::saveRecording(path, r));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(RecordingTest, RoundTripKeepsEveryTouchExactly) {
    std::string error;
    auto back = shell::parseRecording(saved(sample()), "1.2.3", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->seed, 7u);
    EXPECT_EQ(back->mode, 1);
    EXPECT_EQ(back->frames, 300u);
    EXPECT_EQ(back->events, sample().events);
    EXPECT_EQ(back->checkpoints, sample().checkpoints);
}

// The same recording read back whatever its line ends, and a recording of the first format (no
// build line) still read, with its build unknown, and written back in its own format.
TEST(RecordingTest, ReadsCrlfLinesAndTheFirstFormat) {
    std::string crlf;
    for (char c : saved(sample()))
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string first =
        replaced(saved(sample()), "vorlaskade-recording 2", "vorlaskade-recording 1");
    first = replaced(first, "build 00112233aabbccdd\n", "");
    const struct {
        std::string text;
        std::string build;
    } cases[] = {{crlf, "00112233aabbccdd"}, {first, ""}};
    for (const auto& c : cases) {
        std::string error;
        auto back = shell::parseRecording(c.text, "1.2.3", error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->events, sample().events);
        EXPECT_EQ(back->checkpoints, sample().checkpoints);
        EXPECT_EQ(back->build, c.build);
        // Written out again, it reads back the same (a first-format one stays of that format).
        auto again = shell::parseRecording(shell::formatRecording(*back), "1.2.3", error);
        ASSERT_TRUE(again) << error;
        EXPECT_EQ(again->events, back->events);
        EXPECT_EQ(again->build, c.build);
    }
}

// A recording says which build made it; one from another build (or of the first format) is told
// as such before a replay starts.
TEST(RecordingTest, TellsARecordingOfAnotherBuild) {
    std::string error;
    auto back = shell::parseRecording(saved(sample()), "1.2.3", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(shell::anotherBuild(*back, "00112233aabbccdd"), "");
    const std::string other = shell::anotherBuild(*back, "ffffffffffffffff");
    EXPECT_NE(other.find("build 00112233aabbccdd of 1.2.3"), std::string::npos) << other;
    EXPECT_NE(other.find("may diverge"), std::string::npos) << other;
    back->build.clear();
    EXPECT_NE(shell::anotherBuild(*back, "ffffffffffffffff").find("did not note"),
              std::string::npos);
}

// What a file says reaches the terminal as text: escape sequences in a version line are shown
// escaped, and a huge one is cut.
TEST(RecordingTest, AHostileVersionLineIsEscapedAndCut) {
    const std::string text = saved(sample());
    for (const std::string& version :
         {std::string("\x1b]0;owned\x07"), std::string("\x1b[2J"), std::string(1'000'000, 'v')}) {
        std::string error;
        EXPECT_FALSE(shell::parseRecording(replaced(text, "version 1.2.3", "version " + version),
                                           "1.2.3", error));
        EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
        EXPECT_EQ(error.find('\x07'), std::string::npos) << error;
        EXPECT_LT(error.size(), 200u);
        EXPECT_NE(error.find("made by version"), std::string::npos) << error;
    }
}

TEST(RecordingTest, RefusesOtherVersionsAndDamagedFiles) {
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
        {"no build line", replaced(text, "build 00112233aabbccdd\n", ""), "no build line"},
        {"damaged event", std::string(text).replace(text.find("42 e"), 4, "42 z"), "damaged"},
        {"position beyond a float", std::string(text).replace(text.find("250.1"), 5, "2e53"),
         "damaged"},
        // Every header field is held to its range: nothing wraps, nothing replays forever.
        {"frames -1", replaced(text, "frames 300", "frames -1"), "bad header"},
        {"frames 10^12", replaced(text, "frames 300", "frames 1000000000000"), "frames, at most"},
        {"frames past a day", replaced(text, "frames 300", "frames 2592001"), "frames, at most"},
        {"mode 3", replaced(text, "mode 1", "mode 3"), "mode 3"},
        {"mode -1", replaced(text, "mode 1", "mode -1"), "bad header"},
        {"seed -1", replaced(text, "seed 7", "seed -1"), "bad header"},
        {"seed past 32 bits", replaced(text, "seed 7", "seed 4294967296"), "bad header"},
        {"seed with letters", replaced(text, "seed 7", "seed 7x"), "bad header"},
        {"events -1", replaced(text, "events 3", "events -1"), "bad header"},
        {"event frame -1", replaced(text, "10 b", "-1 b"), "damaged"},
        {"touch after the last frame", replaced(text, "42 e", "301 e"), "after the last frame"},
        {"checkpoint after the last frame", replaced(text, "60 fedc", "999 fedc"), "checkpoint"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const char* version = std::string(c.what) == "another version" ? "9.9.9" : "1.2.3";
        EXPECT_FALSE(shell::parseRecording(c.text, version, error));
        EXPECT_NE(error.find(c.expectedWord), std::string::npos) << error;
    }
}

// Files that never end, or are no files at all, are refused at once without being read.
TEST(RecordingTest, LoadsOnlyRegularFilesOfBoundedSize) {
    const testsupport::ScratchDir scratch("recording-files");
    const std::string dir = scratch.string();
    const std::string fifo = dir + "/fifo.rec", sparse = dir + "/sparse.rec";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(sparse) << saved(sample());
    std::filesystem::resize_file(sparse, std::uintmax_t(40) << 30);
    for (const std::string& path : {fifo, sparse, std::string("/dev/zero"), dir}) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_FALSE(shell::loadRecording(path, "1.2.3", error));
        EXPECT_NE(error.find("cannot read recording " + path), std::string::npos) << error;
    }
}

} // namespace
