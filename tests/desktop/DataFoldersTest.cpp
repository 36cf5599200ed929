/*
 * Exercises the scratch folder of a run and the folder for user data against a real file system.
 * Each test gets a fresh folder under /tmp and steers the code through environment variables,
 * which a guard object puts back afterwards. Cleaning up after dead runs happens inside
 * ScratchFolder::create, so the tests prepare leftovers first, call create, and then look at what
 * is gone and what stayed. One test forks a real process and kills it to get a true leftover.
 */
#include "desktop/DataFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Sets (or, with nullopt, unsets) an environment variable for the test's lifetime.
class EnvVar {
public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied into a string before the change, since setenv and unsetenv may
        // invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        // A variable that did not exist before is unset again, not left as an empty string; the
        // tests below rely on unset and empty being different inputs.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // A copy would restore the variable a second time, possibly after a later guard had set it.
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the guard; the callers pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

class DataFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X's in place with the unique name it
        // made.
        char pattern[] = "/tmp/data-folders-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(DataFoldersTest, UnusableTempFolderIsRefusedAndNothingIsRemoved) {
    std::ofstream(dir_ / "a-file") << "x";
    // The bystander folder is there to show that a refused create deletes nothing: its file is
    // checked after all three attempts.
    fs::create_directory(dir_ / "victim");
    std::ofstream(dir_ / "victim" / "keep") << "precious";
    // /proc is a folder that not even root can make folders in.
    for (const std::string& tmp :
         {(dir_ / "missing").string(), (dir_ / "a-file").string(), std::string("/proc")}) {
        SCOPED_TRACE(tmp);
        EnvVar env("TMPDIR", tmp);
        std::string error;
        EXPECT_EQ(desktop::ScratchFolder::create(error), nullptr);
        // The message has to name the offending folder, so the user can tell which setting is
        // wrong.
        EXPECT_NE(error.find(tmp), std::string::npos) << error;
    }
    EXPECT_TRUE(fs::exists(dir_ / "victim" / "keep"));
}

TEST_F(DataFoldersTest, ScratchFolderLivesAsLongAsItsRun) {
    // The three inputs are TMPDIR set, empty and unset. The last two must both fall back to /tmp.
    for (const std::optional<std::string>& tmp :
         {std::optional<std::string>(dir_.string()), std::optional<std::string>(""),
          std::optional<std::string>()}) {
        EnvVar env("TMPDIR", tmp);
        std::string error;
        auto scratch = desktop::ScratchFolder::create(error);
        ASSERT_NE(scratch, nullptr) << error;
        // Copied out, because the object is destroyed below and its path is still needed to check
        // that the folder went with it.
        const fs::path made = scratch->path();
        EXPECT_EQ(made.parent_path(), fs::path(tmp && !tmp->empty() ? *tmp : "/tmp"));
        // A file inside makes sure the removal copes with a folder that is not empty.
        std::ofstream(made / "settings.xml") << "<settings/>";
        scratch.reset();
        EXPECT_FALSE(fs::exists(made));
    }
    EXPECT_TRUE(fs::is_directory(dir_));
}

// A run killed by a signal cannot remove its folder: the next run does, and only that one.
TEST_F(DataFoldersTest, StaleScratchFoldersOfKilledRunsAreRemoved) {
    EnvVar env("TMPDIR", dir_.string());
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child creates the folder, reports its path through the pipe and then sleeps until it
        // is killed. If create failed it sends a bare newline, one byte, which the parent's "more
        // than 1" check rejects. It must not return into the test runner, hence _exit.
        std::string error;
        auto scratch = desktop::ScratchFolder::create(error);
        const std::string path = scratch ? scratch->path() + "\n" : "\n";
        (void)!write(pipeFds[1], path.data(), path.size());
        pause();
        _exit(0);
    }
    char buffer[256] = {};
    // The read blocks until the child has written, so the folder exists before the kill. One byte
    // of the zeroed buffer is held back to keep the text terminated for strlen.
    ASSERT_GT(read(pipeFds[0], buffer, sizeof buffer - 1), 1);
    close(pipeFds[0]);
    close(pipeFds[1]);
    const fs::path killedRun = std::string(buffer, std::strlen(buffer) - 1);
    kill(child, SIGKILL);
    // Waits until the child is really gone and whatever it held open is released; otherwise the
    // next create could still find the folder in use.
    waitpid(child, nullptr, 0);
    // Confirms that the kill did leave the folder behind; without this the later "is gone" check
    // could pass for nothing.
    ASSERT_TRUE(fs::is_directory(killedRun));
    std::ofstream(killedRun / "settings.xml") << "<settings/>";

    // Folders of older builds carry no lock: a day-old one is a leftover, a fresh one may be live.
    fs::create_directory(dir_ / "vorlaskade-headless-oldOld");
    fs::create_directory(dir_ / "vorlaskade-headless-oldNew");
    // 48 hours is well past the one-day limit. The time is set last, as adding anything to the
    // folder afterwards would make it look fresh again.
    fs::last_write_time(dir_ / "vorlaskade-headless-oldOld",
                        fs::file_time_type::clock::now() - std::chrono::hours(48));

    std::string error;
    auto live = desktop::ScratchFolder::create(error);
    ASSERT_NE(live, nullptr) << error;
    EXPECT_FALSE(fs::exists(killedRun));
    EXPECT_FALSE(fs::exists(dir_ / "vorlaskade-headless-oldOld"));
    EXPECT_TRUE(fs::exists(dir_ / "vorlaskade-headless-oldNew"));

    // Another live run's folder, a look-alike link and other folders stay.
    fs::create_directory(dir_ / "target");
    fs::create_directory_symlink(dir_ / "target", dir_ / "vorlaskade-headless-link");
    fs::create_directory(dir_ / "unrelated");
    // The first scratch folder is still held by live during this second create, which must
    // therefore leave it alone.
    auto next = desktop::ScratchFolder::create(error);
    ASSERT_NE(next, nullptr) << error;
    EXPECT_TRUE(fs::is_directory(live->path()));
    // Looks at the link itself, not at what it points to; the target is checked separately, since
    // a cleanup following the link could empty or remove it.
    EXPECT_TRUE(fs::is_symlink(dir_ / "vorlaskade-headless-link"));
    EXPECT_TRUE(fs::is_directory(dir_ / "target"));
    EXPECT_TRUE(fs::is_directory(dir_ / "unrelated"));
}

TEST_F(DataFoldersTest, UserDataFolderFollowsTheXdgRules) {
    const std::string home = (dir_ / "home").string();
    const std::string xdg = (dir_ / "xdg").string();
    std::ofstream(dir_ / "a-file") << "x";
    struct Case {
        const char* name;
        // nullopt unsets the variable for the case, while "" sets it to nothing.
        std::optional<std::string> home, xdg;
        std::string expected; // "" when there is no folder to save in
    };
    const Case cases[] = {
        {"XDG_DATA_HOME absolute", home, xdg, xdg + "/vorlaskade"},
        {"XDG_DATA_HOME relative is ignored", home, std::string("rel/data"),
         home + "/.local/share/vorlaskade"},
        {"XDG_DATA_HOME empty", home, std::string(""), home + "/.local/share/vorlaskade"},
        {"XDG_DATA_HOME unset", home, std::nullopt, home + "/.local/share/vorlaskade"},
        {"no HOME, no XDG_DATA_HOME", std::nullopt, std::nullopt, ""},
        {"relative HOME", std::string("."), std::nullopt, ""},
        {"XDG_DATA_HOME inside a file", home, (dir_ / "a-file").string(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both guards live for one iteration, so no case sees the variables of the one before.
        EnvVar h("HOME", c.home);
        EnvVar x("XDG_DATA_HOME", c.xdg);
        std::string error;
        const std::string folder = desktop::userDataFolder(error);
        EXPECT_EQ(folder, c.expected);
        // An empty result must come with a reason, and a non-empty one must be a folder that
        // already exists on return, not just a name.
        if (c.expected.empty())
            EXPECT_FALSE(error.empty());
        else
            EXPECT_TRUE(fs::is_directory(folder));
    }
    // Had the relative XDG_DATA_HOME been used, "rel" would have appeared in the working
    // directory.
    EXPECT_FALSE(fs::exists("rel"));
}

} // namespace
