// The player's saved state under faults: the writer killed at any instant, and a data folder that
// stops taking writes while the game plays.
#include "desktop/HeadlessMatch.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "game/state/DateSave.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every saved int and text of the state, so a test can set them all from one number and see
// whether what it reads back came from one save.
std::vector<int*> savedInts() {
    std::vector<int*> ints{
        &DateSave::playTime,      &DateSave::tankBaseType,    &DateSave::tankTurretType,
        &DateSave::tankColorType, &DateSave::coinNumber,      &DateSave::damonNumber,
        &DateSave::player_Score,  &DateSave::player_Position, &DateSave::playModeChoosed};
    for (int i = 1; i <= DateSave::kBodyCount; ++i) {
        ints.push_back(&DateSave::tankBaseLevel(i));
        ints.push_back(&DateSave::tankBaseState(i));
    }
    for (int i = 1; i <= DateSave::kLeaderboardRows; ++i)
        ints.push_back(&DateSave::leadboardScore(i));
    return ints;
}

std::vector<std::string*> savedTexts() {
    std::vector<std::string*> texts{&DateSave::player_Name};
    for (int i = 1; i <= DateSave::kLeaderboardRows; ++i)
        texts.push_back(&DateSave::leadboardName(i));
    return texts;
}

std::vector<bool*> savedFlags() {
    return {&DateSave::isPlayEffect, &DateSave::isPlayBMG, &DateSave::isHasShowUserCare,
            &DateSave::isShopRewardAdsOk};
}

void setWholeState(int n) {
    int k = 0;
    for (int* v : savedInts())
        *v = n * 100 + k++;
    for (std::string* t : savedTexts())
        *t = "s" + std::to_string(n) + "-" + std::to_string(k++);
    for (bool* b : savedFlags())
        *b = (n + k++) % 2 == 0;
}

// The state number n when every value is the one setWholeState(n) gives; -1 for a mix.
int wholeStateNumber() {
    DateSave::getData();
    const int n = DateSave::playTime / 100;
    const int before = DateSave::playTime;
    setWholeState(n);
    std::vector<int> expectInts;
    for (int* v : savedInts())
        expectInts.push_back(*v);
    std::vector<std::string> expectTexts;
    for (std::string* t : savedTexts())
        expectTexts.push_back(*t);
    std::vector<bool> expectFlags;
    for (bool* b : savedFlags())
        expectFlags.push_back(*b);
    DateSave::playTime = before;
    DateSave::getData();
    for (size_t i = 0; i < expectInts.size(); ++i)
        if (*savedInts()[i] != expectInts[i])
            return -1;
    for (size_t i = 0; i < expectTexts.size(); ++i)
        if (*savedTexts()[i] != expectTexts[i])
            return -1;
    for (size_t i = 0; i < expectFlags.size(); ++i)
        if (*savedFlags()[i] != expectFlags[i])
            return -1;
    return n;
}

// Saves whole states first, first + 1, ... until killed; writes one byte to `firstSaved` once the
// first of them is saved.
[[noreturn]] void saveForever(const std::string& path, int first, int firstSaved) {
    engine::setLogSink(nullptr);
    engine::Settings::instance().open(path);
    for (int n = first;; ++n) {
        setWholeState(n);
        DateSave::saveData();
        if (n == first) {
            const char saved = 1;
            if (write(firstSaved, &saved, 1) != 1)
                _exit(1);
            close(firstSaved);
        }
    }
}

TEST(GameSaveKillTest, KilledSaveAlwaysLoadsToOneCommittedState) {
    const testsupport::ScratchDir scratch("vorlaskade-kill");
    const fs::path dir = scratch.path();
    const std::string path = (dir / "settings.xml").string();
    std::mt19937 random(20240611);
    int lastSeen = 0;
    int committed = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        int firstSaved[2];
        ASSERT_EQ(pipe(firstSaved), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(firstSaved[0]);
            saveForever(path, lastSeen + 1, firstSaved[1]);
        }
        close(firstSaved[1]);
        // The kill lands at a random point of a later save: waiting for the first one keeps a
        // loaded machine (a slow fork, a slow disk) from killing every writer before it saved.
        char saved = 0;
        EXPECT_EQ(read(firstSaved[0], &saved, 1), 1) << "the writer died before its first save";
        close(firstSaved[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(200 + random() % 6000));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        engine::Settings::instance().open(path);
        if (!engine::Settings::instance().hasKey("playTime")) {
            EXPECT_EQ(lastSeen, 0) << "a committed state was lost";
            continue;
        }
        const int n = wholeStateNumber();
        ASSERT_NE(n, -1) << "the store holds a mix of two saves";
        EXPECT_GE(n, lastSeen) << "an older state came back";
        lastSeen = n;
        ++committed;
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.find(".damaged-"), std::string::npos) << name;
        }
    }
    EXPECT_GT(committed, 20) << "the writer rarely got a save through";
}

// A way to make the data folder refuse writes, and to undo it.
struct Blocker {
    const char* name;
    bool needsNonRoot;
    std::function<void(const fs::path& data)> block;
    std::function<void(const fs::path& data)> unblock;
};

// RLIMIT_FSIZE binds root too: with a limit of zero every write to a regular file fails (EFBIG),
// as on a full disk, while the folder and the saved file stay where they are.
rlimit g_savedLimit;
void limitFileSize() {
    signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &g_savedLimit);
    rlimit none = g_savedLimit;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
}
void restoreFileSize() {
    setrlimit(RLIMIT_FSIZE, &g_savedLimit);
}

const std::vector<Blocker>& blockers() {
    static const std::vector<Blocker> list{
        {"writes fail as on a full disk (file size limit)", false,
         [](const fs::path&) { limitFileSize(); }, [](const fs::path&) { restoreFileSize(); }},
        {"the folder is replaced by a file", false,
         [](const fs::path& data) {
             fs::rename(data, data.string() + ".away");
             std::ofstream(data) << "not a folder";
         },
         [](const fs::path& data) {
             fs::remove(data);
             fs::rename(data.string() + ".away", data);
         }},
        {"the folder is read-only (permissions)", true,
         [](const fs::path& data) { chmod(data.c_str(), 0500); },
         [](const fs::path& data) { chmod(data.c_str(), 0700); }},
    };
    return list;
}

int storedCoins(const fs::path& file) {
    engine::Settings reread;
    reread.open(file.string());
    return reread.getIntegerForKey("coinNumber", -1);
}

class UnwritableDataFolderTest : public ::testing::TestWithParam<size_t> {};

TEST_P(UnwritableDataFolderTest, SavesFailLoudlyTheGameGoesOnAndTheNextSaveWritesEverything) {
    const Blocker& blocker = blockers()[GetParam()];
    SCOPED_TRACE(blocker.name);
    if (blocker.needsNonRoot && geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root; the other blockers cover this run";
    const testsupport::ScratchDir scratch("vorlaskade-unwritable");
    const fs::path root = scratch.path();
    const fs::path data = root / "data";
    const fs::path store = data / "settings.xml";
    std::vector<std::string> errors;
    engine::setLogSink([&errors](engine::LogLevel level, const std::string&, const std::string& t) {
        if (level == engine::LogLevel::ERROR)
            errors.push_back(t);
    });
    {
        desktop::MatchOptions options;
        options.seed = 9;
        options.dataDir = data.string();
        desktop::HeadlessMatch match(options);
        ASSERT_TRUE(match.launched());
        for (int f = 0; f < 60; ++f)
            match.frame();
        DateSave::getData();
        DateSave::coinNumber = 777;
        DateSave::saveData();
        ASSERT_EQ(storedCoins(store), 777);
        auto& settings = engine::Settings::instance();
        const unsigned flushes = settings.flushCount();

        blocker.block(data);
        errors.clear();
        DateSave::coinNumber = 900;
        DateSave::player_Name = "Ada";
        DateSave::saveData();
        EXPECT_EQ(settings.flushCount(), flushes) << "a failed save counted as done";
        ASSERT_FALSE(errors.empty()) << "the failed save was not logged";
        EXPECT_NE(errors[0].find(store.string()), std::string::npos) << errors[0];
        // The game goes on while nothing can be saved.
        const unsigned long before = engine::App::instance().getTotalFrames();
        for (int f = 0; f < 300; ++f)
            match.frame();
        EXPECT_EQ(engine::App::instance().getTotalFrames(), before + 300);
        EXPECT_EQ(DateSave::coinNumber, 900) << "memory lost the unsaved value";
        blocker.unblock(data);
        engine::setLogSink(nullptr);

        EXPECT_EQ(storedCoins(store), 777) << "what was saved before the fault was lost";
        DateSave::player_Score = 4321; // the next save carries this and everything unsaved
        DateSave::saveData();
        EXPECT_GT(settings.flushCount(), flushes);
    }
    engine::Settings reread;
    reread.open(store.string());
    EXPECT_EQ(reread.getIntegerForKey("coinNumber", -1), 900);
    EXPECT_EQ(reread.getStringForKey("player_Name", ""), "Ada");
    EXPECT_EQ(reread.getIntegerForKey("player_Score", -1), 4321);
}

INSTANTIATE_TEST_SUITE_P(Blockers, UnwritableDataFolderTest,
                         ::testing::Range<size_t>(0, blockers().size()));

} // namespace
