// The host's call-backs from other threads while a battle runs.
//
//   thread_callbacks [--threads T] [--calls C]
//
// T threads each make C calls to the host's two call-backs (AdmobHelper::onSetAdsOk and
// onRewardAdsDone, what the library's exported native methods call) while the main thread plays
// frames; built with ThreadSanitizer this is the race check. Then the threads call again while
// the main thread stands still: nothing may change until the next frame, and that frame must
// carry out every queued call-back (one save each).
#include "desktop/HeadlessMatch.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "game/app/AdmobHelper.h"
#include "game/state/DateSave.h"
#include "tests/support/ScratchDir.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// `pause` spreads the calls over many frames.
std::vector<std::thread> callFromThreads(int threads, int calls, std::atomic<int>& running,
                                         std::chrono::microseconds pause) {
    std::vector<std::thread> pool;
    running = threads;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([calls, pause, &running] {
            for (int i = 0; i < calls; ++i) {
                AdmobHelper::onSetAdsOk();
                AdmobHelper::onRewardAdsDone();
                if (pause.count() > 0)
                    std::this_thread::sleep_for(pause);
            }
            --running;
        });
    }
    return pool;
}

void joinAll(std::vector<std::thread>& pool) {
    for (std::thread& t : pool)
        t.join();
}

bool storedAdsOk(const std::string& path) {
    engine::Settings reread;
    reread.open(path);
    return reread.getBoolForKey("isShopRewardAdsOk", false);
}

int fail(const char* what) {
    std::printf("thread_callbacks: FAILED: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    int threads = 4, calls = 200;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--threads")
            threads = std::atoi(argv[i + 1]);
        else if (flag == "--calls")
            calls = std::atoi(argv[i + 1]);
    }
    engine::setLogLevel(engine::LogLevel::WARN);
    const testsupport::ScratchDir scratch("vorlaskade-threads");
    const std::string dataDir = scratch.string();
    const std::string store = dataDir + "/settings.xml";
    int status = 0;
    {
        desktop::MatchOptions options;
        options.seed = 5;
        options.dataDir = dataDir;
        desktop::HeadlessMatch match(options);
        if (!match.launched())
            return fail("the game did not launch");
        auto& app = engine::App::instance();
        auto& settings = engine::Settings::instance();
        for (int f = 0; f < 90; ++f)
            match.frame();

        // Calls while the battle plays.
        std::atomic<int> running{0};
        const unsigned flushesBefore = settings.flushCount();
        std::vector<std::thread> pool =
            callFromThreads(threads, calls, running, std::chrono::microseconds(200));
        unsigned long played = 0;
        while (running > 0) {
            match.frame();
            ++played;
        }
        joinAll(pool);
        match.frame(); // the last queued call-backs
        match.frame();
        const unsigned duringPlay = settings.flushCount() - flushesBefore;
        std::printf("thread_callbacks: %d threads x %d calls of each call-back during %lu frames: "
                    "%u saves\n",
                    threads, calls, played + 2, duringPlay);
        if (duringPlay < unsigned(threads * calls))
            status = fail("a call-back made during play was lost");
        if (!DateSave::isShopRewardAdsOk || !storedAdsOk(store))
            status = fail("the rewarded-ad flag is not set after the calls");

        // Calls while the main thread stands still: they wait for the next frame.
        DateSave::isShopRewardAdsOk = false;
        DateSave::saveData();
        const unsigned flushesIdle = settings.flushCount();
        const unsigned long frameIdle = app.getTotalFrames();
        pool = callFromThreads(threads, calls, running, std::chrono::microseconds(0));
        joinAll(pool);
        if (settings.flushCount() != flushesIdle || DateSave::isShopRewardAdsOk ||
            storedAdsOk(store))
            status = fail("a call-back ran off the main thread, before the next frame");
        match.frame();
        const unsigned oneFrame = settings.flushCount() - flushesIdle;
        std::printf("thread_callbacks: %d queued call-backs ran in frame %lu with %u saves\n",
                    threads * calls, frameIdle + 1, oneFrame);
        if (oneFrame != unsigned(threads * calls))
            status = fail("the next frame did not carry out every queued call-back exactly once");
        if (!DateSave::isShopRewardAdsOk || !storedAdsOk(store))
            status = fail("the rewarded-ad flag is not set after the frame");
    }
    if (status == 0)
        std::printf("thread_callbacks: ok\n");
    return status;
}
