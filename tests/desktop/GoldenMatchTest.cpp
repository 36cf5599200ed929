// The whole game's determinism in one number: a seeded autoplay match of 900 frames (front page,
// launch, the battle with its bots, the pilot's fingers) must end in the stored battle-state hash.
// Any change to how a battle plays, however small, changes it.
//
// When a change of behaviour is intended, take the new value from the headless runner, which plays
// exactly this match:
//   build/vorlaskade --headless --autoplay --seed 1 --frames 900
// and copy its summary's hash= field below, saying in the commit why the battle plays otherwise.
//
// The match must start from the process's first state, as the runner's does (the camera offsets,
// the mark counter and other battle values outlive a battle): ctest runs it in a process of its
// own; in a process that ran other tests first it is skipped.
#include "desktop/HeadlessMatch.h"
#include "engine/core/Log.h"
#include "game/battle/BattleProbe.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {
constexpr unsigned kSeed = 1;
constexpr int kFrames = 900;
constexpr uint64_t kGoldenHash = 0xaf23628203da5f2full;

// Whether a test other than the running one has started in this process.
bool processRanOtherTests() {
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < run.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *run.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo* test = suite.GetTestInfo(t);
            if (test != run.current_test_info() && test->result()->start_timestamp() != 0)
                return true;
        }
    }
    return false;
}
} // namespace

TEST(GoldenMatch, ASeededMatchEndsInTheStoredBattleHash) {
    if (processRanOtherTests())
        GTEST_SKIP() << "needs a process of its own: run it alone or through ctest";
    engine::setLogLevel(engine::LogLevel::ERROR);
    const testsupport::ScratchDir data("golden-match");
    desktop::MatchOptions options;
    options.seed = kSeed;
    options.dataDir = data.string();
    desktop::HeadlessMatch match(options);
    ASSERT_TRUE(match.launched());
    for (int f = 0; f < kFrames; ++f)
        match.frame();
    ASSERT_TRUE(BattleProbe::numbers().live) << "the match never left the loading overlay";
    EXPECT_EQ(BattleProbe::stateHash(), kGoldenHash)
        << std::hex << "0x" << BattleProbe::stateHash() << ": see the top of this file";
}
