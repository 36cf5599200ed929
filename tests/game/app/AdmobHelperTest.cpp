#include "game/app/AdmobHelper.h"

#include "engine/core/App.h"
#include "engine/core/Settings.h"
#include "engine/headless/HeadlessDriver.h"
#include "game/state/DateSave.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

class AdmobHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One file per process: CTest may run several of these tests at once.
        settingsPath_ =
            ::testing::TempDir() + "admob-settings-" + std::to_string(getpid()) + ".xml";
        std::filesystem::remove(settingsPath_);
        engine::Settings::instance().open(settingsPath_);
        DateSave::getData();
    }
    void TearDown() override { std::filesystem::remove(settingsPath_); }
    engine::HeadlessDriver driver;
    std::string settingsPath_;
};

TEST_F(AdmobHelperTest, GameCallsReachTheHostActivityByNameAndSignature) {
    AdmobHelper::loadAdsGame();
    AdmobHelper::showAdsGame();
    AdmobHelper::custermCare();
    const auto& calls = driver.host().calls();
    ASSERT_EQ(calls.size(), 3u);
    const char* methods[] = {"loadAdChaping", "showAdGame", "custermCareJni"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(methods[i]);
        EXPECT_EQ(calls[i].className, "org/vorlaskade/game/AppActivity");
        EXPECT_EQ(calls[i].method, methods[i]);
        EXPECT_EQ(calls[i].signature, "()V");
    }
}

// The host's thread only queues the work; the reload, the flag and the save happen together on
// the main thread at the next frame.
TEST_F(AdmobHelperTest, SetAdsOkFromAnotherThreadRunsAsOneStepBetweenFrames) {
    DateSave::coinNumber = 250;
    DateSave::saveData();
    DateSave::coinNumber = 999; // not saved: the reload drops it

    std::thread host([] { AdmobHelper::onSetAdsOk(); });
    host.join();
    EXPECT_FALSE(DateSave::isShopRewardAdsOk);
    EXPECT_EQ(engine::App::instance().getScheduler().pendingMainThreadCount(), 1u);

    driver.step();
    EXPECT_TRUE(DateSave::isShopRewardAdsOk);
    EXPECT_EQ(DateSave::coinNumber, 250);
    EXPECT_TRUE(engine::Settings::instance().getBoolForKey("isShopRewardAdsOk", false));
}

TEST_F(AdmobHelperTest, RewardAdsDoneChangesNothing) {
    AdmobHelper::onRewardAdsDone();
    driver.step();
    EXPECT_FALSE(DateSave::isShopRewardAdsOk);
    EXPECT_FALSE(engine::Settings::instance().hasKey("isShopRewardAdsOk"));
    EXPECT_TRUE(driver.host().calls().empty());
}

} // namespace
