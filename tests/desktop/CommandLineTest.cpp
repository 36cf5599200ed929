/*
 * Turns argument lists into parse results and checks which options, exit status or terminal log
 * level come out. The parsing tests share one helper that builds an argv the way main would
 * receive it. They look at the exit status first: an unset one means the options are worth
 * reading, a set one means the run ends there. The log level is tested apart from parsing, as a
 * function of the verbose flag and an environment string.
 */
#include "desktop/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

desktop::ParseResult parse(std::vector<std::string> args) {
    // The program name goes in before any pointer is taken: inserting moves the strings, and a
    // pointer taken earlier could be left dangling. The vector is a by-value copy, so its
    // characters are writable and outlive the call.
    args.insert(args.begin(), "vorlaskade");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    return desktop::parseCommandLine(int(argv.size()), argv.data(), "test");
}

TEST(CommandLineTest, ReadsEveryFlag) {
    auto r = parse({"--headless",
                    "--frames",
                    "120",
                    "--seed",
                    "7",
                    "--autoplay",
                    "--mode",
                    "online",
                    "--size",
                    "1280x720",
                    "--screenshot",
                    "60:a.png",
                    "--screenshot",
                    "90:b.png",
                    "--mute",
                    "--data-dir",
                    "/tmp/x",
                    "--summary-json",
                    "s.json",
                    "--record",
                    "r.rec",
                    "--verbose"});
    ASSERT_FALSE(r.exitStatus);
    const auto& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120);
    ASSERT_TRUE(o.seed);
    EXPECT_EQ(*o.seed, 7u);
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.mode, 2);
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    ASSERT_EQ(o.screenshots.size(), 2u);
    // The second entry is checked because it proves two things: a repeated flag appends instead of
    // replacing, and the value is split at the colon into frame 90 and b.png.
    EXPECT_EQ(o.screenshots[1].frame, 90u);
    EXPECT_EQ(o.screenshots[1].file, "b.png");
    EXPECT_TRUE(o.mute);
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.recordFile, "r.rec");
    EXPECT_TRUE(o.verbose);
}

TEST(CommandLineTest, TheTerminalShowsWarningsAndErrorsUnlessAskedForMore) {
    using engine::LogLevel;
    // A null env stands for an unset variable and "" for one set to nothing; both give WARN
    // without a complaint. The flag beats the variable, so verbose with "error" is still DEBUG.
    // Level names match in any letter case, and the unknown "loud" falls back to WARN and fills
    // the complaint.
    struct Case {
        bool verbose;
        const char* env;
        LogLevel expected;
        bool complains;
    } cases[] = {
        {false, nullptr, LogLevel::WARN, false},   {false, "", LogLevel::WARN, false},
        {true, nullptr, LogLevel::DEBUG, false},   {true, "error", LogLevel::DEBUG, false},
        {false, "debug", LogLevel::DEBUG, false},  {false, "Info", LogLevel::INFO, false},
        {false, "WARNING", LogLevel::WARN, false}, {false, "warn", LogLevel::WARN, false},
        {false, "error", LogLevel::ERROR, false},  {false, "loud", LogLevel::WARN, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.verbose ? "--verbose " : "") + (c.env ? c.env : "(unset)"));
        std::string complaint;
        EXPECT_EQ(desktop::terminalLogLevel(c.verbose, c.env, complaint), c.expected);
        EXPECT_EQ(!complaint.empty(), c.complains) << complaint;
    }
}

TEST(CommandLineTest, BadFlagsAndValuesExitWithStatusTwo) {
    // Some rows are well formed and still refused: 0 frames, a 10x10 size, and --record with
    // --replay, each of which has its value.
    const std::vector<std::vector<std::string>> cases = {
        {"--no-such-flag"},          {"--frames", "many"},
        {"--frames", "0"},           {"--seed", "-3"},
        {"--mode", "split-screen"},  {"--size", "big"},
        {"--size", "10x10"},         {"--screenshot", "shot.png"},
        {"--screenshot", "x:y.png"}, {"--record", "a", "--replay", "b"},
        {"stray-argument"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        auto r = parse(args);
        // Must be an ASSERT: the next line dereferences the optional, which is undefined when it
        // is empty.
        ASSERT_TRUE(r.exitStatus);
        EXPECT_EQ(*r.exitStatus, 2);
    }
}

TEST(CommandLineTest, HelpAndVersionExitWithStatusZero) {
    for (const char* flag : {"--help", "--version"}) {
        auto r = parse({flag});
        ASSERT_TRUE(r.exitStatus) << flag;
        EXPECT_EQ(*r.exitStatus, 0) << flag;
    }
}

} // namespace
