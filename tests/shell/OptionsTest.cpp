// The command line and the page's address fill one options struct from one table: the same words
// mean the same match in both, and what the command line refuses the page leaves out.
#include "shell/Options.h"
#include "desktop/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Presents words as a C argument list, with a program name in front. The pointers are taken only
// after that insertion, because it moves the strings and would leave earlier pointers stale. They
// point into words_, so the list is valid only while this object lives.
struct Args {
    explicit Args(std::vector<std::string> words) : words_(std::move(words)) {
        words_.insert(words_.begin(), "vorlaskade");
        for (auto& w : words_)
            argv_.push_back(w.data());
    }
    int argc() const { return int(argv_.size()); }
    char** argv() { return argv_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<char*> argv_;
};

// Reads the words as the page does and collects the refused options if a list is given; each
// refusal must come with a reason. The argument list dies on return, so the options must not point
// into it.
shell::Options fromPage(std::vector<std::string> words, std::vector<std::string>* skipped = {}) {
    Args args(std::move(words));
    return shell::readPageArguments(args.argc(), args.argv(),
                                    [&](const std::string& arg, const std::string& why) {
                                        EXPECT_FALSE(why.empty());
                                        if (skipped)
                                            skipped->push_back(arg);
                                    });
}

TEST(OptionsTest, TheCommandLineAndThePageReadAMatchAlike) {
    const std::vector<std::vector<std::string>> cases = {
        {"--seed", "7", "--autoplay", "--frames", "3000"},
        {"--mode", "online", "--mute"},
        {"--mode", "offline", "--seed", "4294967295"},
        {},
    };
    for (const auto& words : cases) {
        Args args(words);
        const desktop::ParseResult cli =
            desktop::parseCommandLine(args.argc(), args.argv(), "test");
        // An empty exit status means the words were accepted and the program would go on to run.
        ASSERT_FALSE(cli.exitStatus);
        std::vector<std::string> skipped;
        const shell::Options page = fromPage(words, &skipped);
        EXPECT_TRUE(skipped.empty());
        EXPECT_EQ(page.seed, cli.options.seed);
        EXPECT_EQ(page.frames, cli.options.frames);
        EXPECT_EQ(page.mode, cli.options.mode);
        EXPECT_EQ(page.autoplay, cli.options.autoplay);
        EXPECT_EQ(page.mute, cli.options.mute);
    }
}

// A refused option takes its value with it: for --seed -3 only --seed is reported, and -3 does not
// turn up as a second unknown word. The seed 4294967296 is one more than 32 bits can hold, while
// 4294967295 is accepted in the test above.
TEST(OptionsTest, ThePageLeavesOutWhatTheCommandLineRefuses) {
    struct Case {
        std::vector<std::string> words;
        std::vector<std::string> skipped;
    } cases[] = {
        {{"--seed", "-3"}, {"--seed"}},           {{"--seed", "4294967296"}, {"--seed"}},
        {{"--frames", "0"}, {"--frames"}},        {{"--frames", "many"}, {"--frames"}},
        {{"--mode", "split-screen"}, {"--mode"}}, {{"--headless"}, {"--headless"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0] + (c.words.size() > 1 ? " " + c.words[1] : ""));
        Args args(c.words);
        const desktop::ParseResult cli =
            desktop::parseCommandLine(args.argc(), args.argv(), "test");
        // The command line is not held to refusing --headless; here that is asked of the page
        // alone.
        if (c.words[0] != "--headless") {
            ASSERT_TRUE(cli.exitStatus);
            EXPECT_EQ(*cli.exitStatus, 2);
        }
        std::vector<std::string> skipped;
        const shell::Options page = fromPage(c.words, &skipped);
        EXPECT_EQ(skipped, c.skipped);
        // Refused values must leave the defaults untouched: no seed, -1 for frames and 0 for mode.
        EXPECT_FALSE(page.seed);
        EXPECT_EQ(page.frames, -1);
        EXPECT_EQ(page.mode, 0);
    }
}

TEST(OptionsTest, AnAddressWithAMissingValueStillPlaysTheRest) {
    std::vector<std::string> skipped;
    // The word after --seed is another option, so it must not be swallowed as the seed; --autoplay
    // still takes effect. --frames is last and has nothing after it, which must be reported in the
    // same way.
    const shell::Options o = fromPage({"--seed", "--autoplay", "--fast", "--frames"}, &skipped);
    EXPECT_EQ(skipped, (std::vector<std::string>{"--seed", "--frames"}));
    EXPECT_FALSE(o.seed);
    EXPECT_TRUE(o.autoplay);
    EXPECT_TRUE(o.fast);
}

TEST(OptionsTest, ThePageRecordsUnderItsOwnNameAndReplaysTheRecordingItWasGiven) {
    // The name after --record is optional. Here another option follows, so the page's own name is
    // used and --seed still reads its 3; below, duel.rec is taken as the name.
    const shell::Options plain = fromPage({"--record", "--seed", "3"});
    EXPECT_EQ(plain.recordFile, shell::kPageRecordingName);
    EXPECT_EQ(plain.seed, 3u);
    const shell::Options named = fromPage({"--record", "duel.rec", "--replay", "mine.rec"});
    EXPECT_EQ(named.recordFile, "duel.rec");
    EXPECT_EQ(named.replayFile, "mine.rec");
}

} // namespace
