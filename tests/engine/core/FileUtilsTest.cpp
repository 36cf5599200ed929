/*
 * Checks how resource names become files: through the search paths in order, below a root that the
 * environment can override, with relative names kept inside that root. Each test uses a FileUtils
 * object of its own on a small temporary tree, so search paths and missing names do not carry over
 * between tests. What is shared is the VORLASKADE_RES variable and the log sink, and the fixture
 * restores the one and clears the other. The later tests cover the choice of root and the writable
 * folder.
 */
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::FileUtils;
using engine::LogLevel;

namespace {

using testsupport::writeFile;

// A resource tree of its own in a fresh temporary folder, with no VORLASKADE_RES in the way:
//   <tmp>/secret.txt           (outside the root)
//   <tmp>/root/res/a.txt, <tmp>/root/res/images/a.txt, <tmp>/root/res/images/b.png
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The variable would win over the root set below, so it has to go before setResourceRoot
        // is called.
        if (const char* env = std::getenv("VORLASKADE_RES")) {
            // Copied into a string first, as the pointer from getenv may not survive unsetenv.
            savedEnv_ = env;
            unsetenv("VORLASKADE_RES");
        }
        root_ = tmp_ / "root";
        writeFile(tmp_ / "secret.txt", "outside");
        writeFile(root_ / "res/a.txt", "res a");
        writeFile(root_ / "res/images/a.txt", "images a");
        // The length is given because the bytes hold a zero, at which a plain C string would end.
        writeFile(root_ / "res/images/b.png", std::string("\x89PNG\0\r\n", 7));
        files_.setResourceRoot(root_.string());
        // Only errors are kept; the test of refused names counts them.
        engine::setLogSink([this](LogLevel level, const std::string&, const std::string& text) {
            if (level == LogLevel::ERROR) {
                errors_.push_back(text);
            }
        });
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        // When nothing was saved there is nothing to undo, because the tests that set the variable
        // also unset it.
        if (savedEnv_) {
            setenv("VORLASKADE_RES", savedEnv_->c_str(), 1);
        }
    }

    testsupport::ScratchDir scratch_{"fileutils-test"};
    const fs::path tmp_ = scratch_.path();
    fs::path root_;
    FileUtils files_;
    std::vector<std::string> errors_;
    // Empty means the variable was not set at all, which differs from being set to an empty text.
    std::optional<std::string> savedEnv_;
};

TEST_F(FileUtilsTest, FirstSearchPathHoldingTheFileWins) {
    // Both folders hold an a.txt, so the order alone decides.
    files_.setSearchPaths({"res/images", "res"});
    EXPECT_EQ(files_.fullPathForFilename("a.txt"), (root_ / "res/images/a.txt").string());
    files_.setSearchPaths({"res"});
    // The added path goes last: a.txt still comes from res, while b.png, absent there, is found in
    // the second folder.
    files_.addSearchPath("res/images");
    EXPECT_EQ(files_.fullPathForFilename("a.txt"), (root_ / "res/a.txt").string());
    EXPECT_EQ(files_.fullPathForFilename("b.png"), (root_ / "res/images/b.png").string());
    EXPECT_EQ(files_.getContents("a.txt"), "res a");
    EXPECT_TRUE(files_.missingLookups().empty());
}

TEST_F(FileUtilsTest, MissingNamesAreEmptyAndRecordedButProbesAreNot) {
    files_.setSearchPaths({"res", "res/images"});
    // Asking whether a file exists may well be answered with no, so it does not count as a missing
    // lookup.
    EXPECT_FALSE(files_.isFileExist("nothing.png"));
    EXPECT_TRUE(files_.isFileExist("b.png"));
    EXPECT_TRUE(files_.missingLookups().empty());
    // What a probe found goes with the search paths it was found through.
    files_.setSearchPaths({"res"});
    EXPECT_FALSE(files_.isFileExist("b.png"));
    files_.setSearchPaths({"res", "res/images"});

    EXPECT_EQ(files_.fullPathForFilename("nothing.png"), "");
    EXPECT_EQ(files_.getContents("images"), std::nullopt); // a folder is not a file
    // Both kinds of lookup record the name as it was asked for, in the order of asking.
    EXPECT_EQ(files_.missingLookups(), (std::vector<std::string>{"nothing.png", "images"}));
    files_.clearMissingLookups();
    EXPECT_TRUE(files_.missingLookups().empty());
}

TEST_F(FileUtilsTest, NoSearchPathsMeansTheRootItself) {
    // No search path has been set, so the name must carry its own "res/".
    EXPECT_EQ(files_.fullPathForFilename("res/a.txt"), (root_ / "res/a.txt").string());
}

TEST_F(FileUtilsTest, NamesClimbingOutOfTheRootAreRefused) {
    files_.setSearchPaths({"res", "res/images"});
    // Some of these do lead to the existing secret.txt: "../../secret.txt" from res, or
    // "images/../../../secret.txt" from res. Others point at nothing, and are refused with an
    // error all the same.
    for (const char* name : {"../secret.txt", "../../secret.txt", "images/../../../secret.txt",
                             "..", "./../secret.txt"}) {
        SCOPED_TRACE(name);
        errors_.clear();
        EXPECT_EQ(files_.fullPathForFilename(name), "");
        EXPECT_EQ(files_.getContents(name), std::nullopt);
        // One error from each of the two calls: unlike the audio log, a repeated name is reported
        // again.
        ASSERT_EQ(errors_.size(), 2u);
        EXPECT_NE(errors_[0].find(name), std::string::npos) << errors_[0];
    }
    // Dots inside a name are not a parent component.
    writeFile(root_ / "res/x..y.txt", "dots");
    EXPECT_EQ(files_.getContents("x..y.txt"), "dots");
}

TEST_F(FileUtilsTest, AbsoluteNamesAreUsedAsTheyAre) {
    files_.setSearchPaths({"res"});
    // The same file that relative names may not reach: an absolute name is taken outside the root
    // too.
    const std::string outside = (tmp_ / "secret.txt").string();
    EXPECT_EQ(files_.fullPathForFilename(outside), outside);
    // Being absolute does not excuse a file from having to exist.
    EXPECT_EQ(files_.fullPathForFilename((tmp_ / "absent.txt").string()), "");
}

TEST_F(FileUtilsTest, GetContentsKeepsEveryByte) {
    files_.setSearchPaths({"res/images"});
    EXPECT_EQ(files_.getContents("b.png"), std::string("\x89PNG\0\r\n", 7));
    writeFile(root_ / "res/images/empty.txt", "");
    // An empty file gives an empty text, not the nullopt of a missing one.
    EXPECT_EQ(files_.getContents("empty.txt"), "");
}

TEST_F(FileUtilsTest, EnvironmentRootWinsOverTheChosenOne) {
    setenv("VORLASKADE_RES", tmp_.c_str(), 1);
    files_.setResourceRoot(root_.string());
    EXPECT_EQ(files_.getResourceRoot(), tmp_.string());
    EXPECT_EQ(files_.getContents("secret.txt"), "outside");
    unsetenv("VORLASKADE_RES");

    // The root is chosen inside setResourceRoot, so it is called again once the variable is gone.
    files_.setResourceRoot(root_.string());
    EXPECT_EQ(files_.getResourceRoot(), root_.string());
}

// The test binary lives inside the build folder, so the build's own content wins over whatever
// copy may be installed on the machine.
TEST_F(FileUtilsTest, AutomaticRootOfABinaryInTheBuildFolderIsThatBuild) {
    // An empty root asks for the automatic choice, which a newly made FileUtils also uses, as the
    // last check shows.
    files_.setResourceRoot("");
    EXPECT_EQ(files_.getResourceRoot(), VORLASKADE_BUILD_RES_ROOT);
    EXPECT_TRUE(files_.hasContent());
    EXPECT_EQ(FileUtils().getResourceRoot(), VORLASKADE_BUILD_RES_ROOT);
}

TEST_F(FileUtilsTest, AFolderWithoutContentIsReportedWithWhereItLooked) {
    EXPECT_TRUE(files_.hasContent());
    EXPECT_EQ(files_.contentFoldersLooked(), std::vector<std::string>{root_.string()});

    const fs::path empty = tmp_ / "empty";
    fs::create_directories(empty);
    // The folder exists but holds no resources, which is not enough to count as content.
    files_.setResourceRoot(empty.string());
    EXPECT_FALSE(files_.hasContent());
    EXPECT_EQ(files_.contentFoldersLooked(), std::vector<std::string>{empty.string()});

    setenv("VORLASKADE_RES", (tmp_ / "nowhere").c_str(), 1);
    files_.setResourceRoot(root_.string());
    // Unset before the checks: the root was already taken from the variable, and the answers below
    // still name that folder.
    unsetenv("VORLASKADE_RES");
    // The chosen root does have content, yet it is not used as a fallback when the variable names
    // a folder that is not there.
    EXPECT_FALSE(files_.hasContent());
    EXPECT_EQ(files_.contentFoldersLooked(), std::vector<std::string>{(tmp_ / "nowhere").string()});
}

TEST_F(FileUtilsTest, WritablePathIsCreatedWithItsParents) {
    // None of the three levels exists yet; setting the path creates them all.
    const fs::path dir = tmp_ / "save/deep/er";
    files_.setWritablePath(dir.string());
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_EQ(files_.getWritablePath(), dir.string());
}

} // namespace
