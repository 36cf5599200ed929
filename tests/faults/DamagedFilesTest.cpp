// Damaged files the game reads: its settings file cut short, and sprite sheets cut short or with
// bytes flipped. Nothing may crash; a settings file gives either the whole saved state or the
// first-run defaults, never a mix, and the game starts on it.
#include "desktop/HeadlessMatch.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Settings.h"
#include "engine/core/Sprite.h"
#include "engine/headless/HeadlessDriver.h"
#include "game/app/AppDelegate.h"
#include "game/state/DateSave.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using testsupport::readFile;
using testsupport::writeFile;

// Shares one scratch folder per test. The members are built in the order they are declared, so
// `scratch_` must come before `dir_`, and `dir_` before `path_`.
class DamagedSettingsTest : public ::testing::Test {
protected:
    // Removes what a damaged load keeps aside, so each cut starts alike.
    void clearAside() {
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().find(".damaged-") != std::string::npos)
                fs::remove(e.path());
    }
    testsupport::ScratchDir scratch_{"vorlaskade-damaged"};
    const fs::path dir_ = scratch_.path();
    const fs::path path_ = dir_ / "settings.xml";
};

TEST_F(DamagedSettingsTest, EveryCutGivesTheWholeStateOrTheDefaults) {
    engine::Settings::instance().open(path_.string());
    DateSave::getData();
    // Each of these values differs from its first-run default (4242 against 0, "Zoë" against
    // "player0128", 77 against 863561), so a mix of saved and default values shows up in the
    // checks below.
    DateSave::coinNumber = 4242;
    DateSave::player_Name = "Zoë";
    DateSave::leadboardScore_Position_10 = 77;
    DateSave::saveData();
    const std::string whole = readFile(path_);
    ASSERT_GT(whole.size(), 500u);
    const size_t closing = whole.rfind("</settings>");
    ASSERT_NE(closing, std::string::npos);
    // One past the closing tag, which is 11 characters long: a tag found at 600 gives 611, and a
    // cut of 611 or more keeps the document whole.
    const size_t end = closing + std::string("</settings>").size();

    int defaults = 0;
    for (size_t cut = 0; cut < whole.size(); cut += 3) {
        SCOPED_TRACE(cut);
        writeFile(path_, whole.substr(0, cut));
        // Has to run before the file is opened again: a copy left by an earlier cut would satisfy
        // the `.damaged-1` check even if this cut kept nothing aside.
        clearAside();
        engine::Settings::instance().open(path_.string());
        DateSave::getData();
        // Only bytes after the closing tag are gone, so the saved state must still load.
        if (cut >= end) {
            EXPECT_EQ(DateSave::coinNumber, 4242);
            EXPECT_EQ(DateSave::player_Name, "Zoë");
            continue;
        }
        // Cut inside the document: everything is the first-run default.
        EXPECT_EQ(DateSave::coinNumber, 0);
        EXPECT_EQ(DateSave::player_Name, "player0128");
        EXPECT_EQ(DateSave::leadboardScore_Position_10, 863561);
        // A cut of 0 leaves an empty file, for which no kept copy is demanded.
        if (cut > 0) {
            EXPECT_TRUE(fs::exists(path_.string() + ".damaged-1")) << "not kept aside";
        }
        ++defaults;
    }
    // Guards against a loop that checks next to nothing: at a step of 3, a file of just over 500
    // bytes gives about 167 cuts.
    EXPECT_GT(defaults, 100);
}

TEST_F(DamagedSettingsTest, GameStartsOnADamagedFileAndSavesAGoodOne) {
    // The text stops inside a value, so a reader that took what it had would report 9 coins.
    writeFile(path_,
              "<?xml version=\"1.0\"?>\n<settings>\n  <entry key=\"coinNumber\" type=\"int\">9");
    {
        desktop::MatchOptions options;
        options.dataDir = dir_.string();
        desktop::HeadlessMatch match(options);
        ASSERT_TRUE(match.launched());
        for (int f = 0; f < 120; ++f)
            match.frame();
        // Neither the default 0 nor the 9 of the cut file, so reading 31 back proves that this
        // save reached the disk.
        DateSave::coinNumber = 31;
        DateSave::saveData();
    }
    EXPECT_TRUE(fs::exists(path_.string() + ".damaged-1"));
    // A separate object reads the file itself rather than values the shared instance holds in
    // memory; -1 would mean the key is absent.
    engine::Settings reread;
    reread.open(path_.string());
    EXPECT_EQ(reread.getIntegerForKey("coinNumber", -1), 31);
}

// The real sheets the asset tool writes, cut and flipped.
class DamagedSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& files = engine::FileUtils::instance();
        files.setResourceRoot(TEST_RES_ROOT);
        std::vector<std::string> paths(std::begin(AppDelegate::kSearchPaths),
                                       std::end(AppDelegate::kSearchPaths));
        files.setSearchPaths(paths);
    }
    // FileUtils is shared by the whole process, so the paths set above would otherwise carry over
    // into later tests.
    void TearDown() override {
        engine::FileUtils::instance().setSearchPaths({});
        engine::FileUtils::instance().setResourceRoot("");
    }
    engine::HeadlessDriver driver_;
};

std::vector<fs::path> sheets() {
    std::vector<fs::path> found;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(TEST_RES_ROOT) / "res"))
        if (e.path().extension() == ".plist")
            found.push_back(e.path());
    // Directory order is unspecified, and one random sequence runs across all sheets, so sorting
    // keeps each sheet's flips the same from run to run.
    std::sort(found.begin(), found.end());
    return found;
}

TEST_F(DamagedSheetTest, CutSheetsAreRefusedAndFlippedBytesNeverCrash) {
    const std::vector<fs::path> all = sheets();
    ASSERT_FALSE(all.empty()) << "no sheets under " << TEST_RES_ROOT;
    auto& cache = engine::SpriteFrameCache::instance();
    std::mt19937 random(7);
    for (const fs::path& sheet : all) {
        SCOPED_TRACE(sheet.filename().string());
        const std::string text = readFile(sheet);
        const std::string texture = sheet.stem().string() + ".png";
        // Starts from an empty cache so that `whole` counts this sheet's frames alone.
        cache.removeAll();
        ASSERT_TRUE(cache.addSpriteFramesWithData(text, texture));
        const size_t whole = cache.frameCount();
        ASSERT_GT(whole, 0u);
        const size_t end = text.rfind("</plist>");
        ASSERT_NE(end, std::string::npos);
        // Stops before the closing tag, so every cut lacks it. A text of 9700 bytes steps by 101,
        // giving at most 97 cuts; the added 1 keeps the step above zero for texts under 97 bytes.
        for (size_t cut = 0; cut < end; cut += 1 + text.size() / 97) {
            cache.removeAll();
            EXPECT_FALSE(cache.addSpriteFramesWithData(text.substr(0, cut), texture))
                << "a sheet cut at " << cut << " was taken as whole";
            EXPECT_LE(cache.frameCount(), whole);
        }
        for (int round = 0; round < 60; ++round) {
            std::string flipped = text;
            // Each pass flips one bit of one byte. Two passes may hit the same bit and cancel out,
            // so a round changes at most four bits.
            for (int i = 0; i < 4; ++i)
                flipped[random() % flipped.size()] ^= char(1 << (random() % 8));
            cache.removeAll();
            // The result is ignored because a flip inside a name or number can leave a sheet that
            // still parses; only the frame count is checked, with room for one extra frame per
            // flip.
            cache.addSpriteFramesWithData(flipped, texture);
            EXPECT_LE(cache.frameCount(), whole + 4);
        }
    }
    cache.removeAll();
}

} // namespace
