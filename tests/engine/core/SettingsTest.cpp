#include "engine/core/Settings.h"
#include "engine/core/Log.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::Settings;

namespace {

using testsupport::readFile;
using testsupport::writeFile;

// Files in `dir` whose names start with `prefix`.
std::vector<std::string> filesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<std::string> names;
    // The iterator throws if the folder cannot be opened, so a caller that is unsure must check
    // for it first.
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        if (name.rfind(prefix, 0) == 0) {
            names.push_back(name);
        }
    }
    return names;
}

struct LogLine {
    LogLevel level;
    std::string text;
};

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = (dir_ / "state.xml").string();
        // Other tags are left out, so the exact line counts in the tests depend on the store
        // alone. The sink holds this fixture's address and has to be gone before the fixture is.
        engine::setLogSink([this](LogLevel level, const std::string& tag, const std::string& text) {
            if (tag == "settings") {
                lines_.push_back({level, text});
            }
        });
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        chmod(dir_.c_str(), 0700); // some cases lock the folder
    }

    // Declared before dir_, which is initialised from it; members are built in the order of their
    // declaration.
    testsupport::ScratchDir scratch_{"settings-test"};
    const fs::path dir_ = scratch_.path();
    std::string path_;
    std::vector<LogLine> lines_;
};

TEST_F(SettingsTest, ValuesSurviveAFlushAndReopen) {
    // The two ends of the int range are included, where a parser that negates or accumulates
    // carelessly would overflow.
    const std::vector<int> ints{0, -1, 7, INT_MIN, INT_MAX};
    // Texts that XML tends to change or refuse: empty and blank ones, a carriage return that
    // parsers turn into a line feed, markup and the end mark of a CDATA section, UTF-8 next to
    // printf signs, and control characters that XML 1.0 does not allow at all.
    const std::vector<std::string> texts{
        "", "   ", "a\r\nb\n", "<&>\"' ]]>", "J\xC3\xBCrgen %s%n", "\t x \t", "ctl\x01\x1f"};
    Settings out;
    out.open(path_);
    out.setBoolForKey("yes", true);
    out.setBoolForKey("no", false);
    for (size_t i = 0; i < ints.size(); ++i) {
        out.setIntegerForKey("int" + std::to_string(i), ints[i]);
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        out.setStringForKey("text" + std::to_string(i), texts[i]);
    }
    out.setStringForKey("key with <odd> \"chars\"\t&", "v");
    out.setIntegerForKey("gone", 5);
    // Set and deleted before the flush, so the key must not reach the file.
    out.deleteValueForKey("gone");
    ASSERT_TRUE(out.flush());
    EXPECT_EQ(out.flushCount(), 1u);

    Settings in;
    in.open(path_);
    EXPECT_TRUE(in.getBoolForKey("yes", false));
    EXPECT_FALSE(in.getBoolForKey("no", true));
    for (size_t i = 0; i < ints.size(); ++i) {
        EXPECT_EQ(in.getIntegerForKey("int" + std::to_string(i), 99), ints[i]);
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(in.getStringForKey("text" + std::to_string(i), "default"), texts[i]) << i;
    }
    EXPECT_EQ(in.getStringForKey("key with <odd> \"chars\"\t&"), "v");
    EXPECT_FALSE(in.hasKey("gone"));
    // A clean save and load has nothing to report; a warning here would mean that some value was
    // not read as written.
    EXPECT_TRUE(lines_.empty());
}

TEST_F(SettingsTest, MissingOrWrongTypedKeysGiveTheDefault) {
    Settings s;
    s.open(path_); // no file yet: empty, nothing logged
    EXPECT_TRUE(lines_.empty());
    EXPECT_TRUE(s.getBoolForKey("absent", true));
    EXPECT_EQ(s.getIntegerForKey("absent", 12), 12);
    EXPECT_EQ(s.getStringForKey("absent", "dflt"), "dflt");

    // Looks like a number but was stored as a text; the stored type decides, so reading it as an
    // int gives the default.
    s.setStringForKey("text", "42");
    s.setIntegerForKey("number", 1);
    s.setBoolForKey("flag", true);
    EXPECT_EQ(s.getIntegerForKey("text", -3), -3);
    EXPECT_FALSE(s.getBoolForKey("number", false));
    EXPECT_EQ(s.getStringForKey("flag", "dflt"), "dflt");
    // A stored true is not turned into 1 either.
    EXPECT_EQ(s.getIntegerForKey("flag", 8), 8);
}

TEST_F(SettingsTest, UnparsableValuesInTheFileGiveTheDefault) {
    // One value beyond the int range, one with a letter after the digits, one empty, and one bool
    // that is neither true nor false. The file itself is well formed, so a bad value costs only
    // its own key and the last entry still reads as -12.
    writeFile(path_, "<settings>"
                     "<entry key='big' type='int'>99999999999</entry>"
                     "<entry key='junk' type='int'>12x</entry>"
                     "<entry key='empty' type='int'></entry>"
                     "<entry key='maybe' type='bool'>yes</entry>"
                     "<entry key='ok' type='int'>-12</entry>"
                     "</settings>");
    Settings s;
    s.open(path_);
    EXPECT_EQ(s.getIntegerForKey("big", 1), 1);
    EXPECT_EQ(s.getIntegerForKey("junk", 2), 2);
    EXPECT_EQ(s.getIntegerForKey("empty", 3), 3);
    EXPECT_TRUE(s.getBoolForKey("maybe", true));
    EXPECT_EQ(s.getIntegerForKey("ok", 0), -12);
    // No value is dropped without a word: each one that falls back to its default is named.
    ASSERT_EQ(lines_.size(), 4u);
    for (const char* key : {"big", "junk", "empty", "maybe"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
            // The spaces around the key make it match as a word of its own and not as part of a
            // longer one.
            return l.level == LogLevel::WARN &&
                   l.text.find(std::string(" ") + key + " ") != std::string::npos;
        }));
    }
}

TEST_F(SettingsTest, HandEditedValuesMayCarrySpacesAndLineBreaks) {
    // An editor may indent or wrap a value. White space around an int or a bool is ignored, but in
    // a text it is part of the value.
    writeFile(path_, "<settings>\n"
                     "  <entry key='trailing' type='int'>5000 </entry>\n"
                     "  <entry key='pretty' type='int'>\n    5000\n  </entry>\n"
                     "  <entry key='tabbed' type='int'>\t-7\r\n</entry>\n"
                     "  <entry key='flag' type='bool'>\n true \n</entry>\n"
                     "  <entry key='name' type='string'> Ada </entry>\n"
                     "</settings>\n");
    Settings s;
    s.open(path_);
    EXPECT_EQ(s.getIntegerForKey("trailing", 0), 5000);
    EXPECT_EQ(s.getIntegerForKey("pretty", 0), 5000);
    EXPECT_EQ(s.getIntegerForKey("tabbed", 0), -7);
    EXPECT_TRUE(s.getBoolForKey("flag", false));
    EXPECT_EQ(s.getStringForKey("name"), " Ada ") << "a text keeps its spaces";
    // Unlike the unparsable values, these are accepted without a warning.
    EXPECT_TRUE(lines_.empty());
}

TEST(SettingsParseTest, AcceptsOnlyTheStoreFormat) {
    // Each text breaks one rule: no document, no XML, a wrong root, a missing end tag, an unknown
    // type, no key, an element inside an entry, an unknown element, loose text, a key given twice,
    // and two roots.
    const char* damaged[] = {
        "",
        "not xml at all",
        "<other><entry key='a' type='int'>1</entry></other>",
        "<settings><entry key='a' type='int'>1</entry>",
        "<settings><entry key='a' type='float'>1</entry></settings>",
        "<settings><entry type='int'>1</entry></settings>",
        "<settings><entry key='a' type='int'><b/></entry></settings>",
        "<settings><item key='a' type='int'>1</item></settings>",
        "<settings>stray<entry key='a' type='int'>1</entry></settings>",
        ("<settings><entry key='a' type='int'>1</entry><entry key='a' "
         "type='int'>2</entry></settings>"),
        "<settings/><settings/>",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        // The map starts with an entry in it, so a failed parse must empty it and not merely leave
        // it alone.
        std::map<std::string, std::string> out{{"left", "over"}};
        EXPECT_FALSE(Settings::parse(text, out));
        EXPECT_TRUE(out.empty());
    }
    std::map<std::string, std::string> out;
    EXPECT_TRUE(Settings::parse("<?xml version='1.0'?>\n<!-- saved -->\n<settings>\n  <!-- c -->\n"
                                "  <entry key='a' type='string'>x</entry>\n</settings>\n",
                                out));
    // A parsed value keeps its type as a letter in front: the text x is held as "sx".
    EXPECT_EQ(out, (std::map<std::string, std::string>{{"a", "sx"}}));
    // The map still holds the entry from above, so ending up empty shows that a parse replaces the
    // content and does not merge into it.
    EXPECT_TRUE(Settings::parse(Settings::serialise({}), out));
    EXPECT_TRUE(out.empty());
}

TEST_F(SettingsTest, DamagedFileLoadsEmptyIsKeptAsideAndNeverOverwritten) {
    // Cut off inside the closing tag, as a file would be whose writing stopped halfway.
    writeFile(path_, "<settings><entry key='coins' type='int'>5</entr");
    Settings s;
    s.open(path_);
    EXPECT_EQ(s.getIntegerForKey("coins", 100), 100);
    // Opening moves the damaged file aside, so its name is free for the next save and its bytes
    // are kept under the new name.
    EXPECT_FALSE(fs::exists(path_));
    EXPECT_EQ(readFile(path_ + ".damaged-1"), "<settings><entry key='coins' type='int'>5</entr");
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0].level, LogLevel::WARN);
    EXPECT_NE(lines_[0].text.find(path_), std::string::npos) << lines_[0].text;

    // A second damage goes to the next free number; the first copy stays as it was.
    writeFile(path_, "garbage");
    // The same object opens the path again, so the new file must be judged on its own.
    s.open(path_);
    EXPECT_EQ(readFile(path_ + ".damaged-1"), "<settings><entry key='coins' type='int'>5</entr");
    EXPECT_EQ(readFile(path_ + ".damaged-2"), "garbage");
    EXPECT_EQ(lines_.size(), 2u);

    // A save after damage goes to the normal path; the copies set aside stay untouched.
    s.setIntegerForKey("coins", 7);
    ASSERT_TRUE(s.flush());
    Settings again;
    again.open(path_);
    EXPECT_EQ(again.getIntegerForKey("coins"), 7);
    EXPECT_EQ(readFile(path_ + ".damaged-2"), "garbage");
}

// Each case breaks the store's file system in a way that makes the write fail, then repairs it.
struct Breakage {
    const char* name;
    std::function<std::string(const fs::path& dir)> breakIt; // returns the store path to use
    std::function<void(const fs::path& dir)> repair;
    int reason; // the errno the ERROR line must spell out
};

TEST_F(SettingsTest, FailedFlushReturnsFalseLogsAndKeepsMemory) {
    std::vector<Breakage> cases{
        {"target is a folder",
         [](const fs::path& dir) {
             // The store's own path is taken by a folder, which a file cannot replace.
             fs::create_directory(dir / "state.xml");
             return (dir / "state.xml").string();
         },
         [](const fs::path& dir) { fs::remove_all(dir / "state.xml"); }, EISDIR},
        {"folder is a file",
         [](const fs::path& dir) {
             // A plain file stands where the path needs a folder, so nothing below it can be
             // opened. The repair puts a folder of the same name there, and the path given to the
             // store becomes usable.
             writeFile(dir / "blocker", "x");
             return (dir / "blocker/state.xml").string();
         },
         [](const fs::path& dir) {
             fs::remove(dir / "blocker");
             fs::create_directory(dir / "blocker");
         },
         ENOTDIR},
    };
    // Permissions do not stop root, so the read-only folder case only runs for other users.
    if (geteuid() != 0) {
        cases.push_back({"read-only folder",
                         [](const fs::path& dir) {
                             fs::create_directory(dir / "ro");
                             // Mode 0500 allows listing and entering the folder but not creating a
                             // file in it.
                             chmod((dir / "ro").c_str(), 0500);
                             return (dir / "ro/state.xml").string();
                         },
                         [](const fs::path& dir) { chmod((dir / "ro").c_str(), 0700); }, EACCES});
    }
    for (const Breakage& c : cases) {
        SCOPED_TRACE(c.name);
        lines_.clear();
        const std::string path = c.breakIt(dir_);
        // Taken from the path and not from the scratch folder, because in two of the cases the
        // store lies one level deeper.
        const fs::path folder = fs::path(path).parent_path();
        Settings s;
        s.open(path);
        s.setIntegerForKey("coins", 321);
        s.setStringForKey("name", "Ada");
        lines_.clear(); // opening an unreadable path logs too; only the flush matters here

        EXPECT_FALSE(s.flush());
        // Only saves that reached the disk are counted.
        EXPECT_EQ(s.flushCount(), 0u);
        ASSERT_EQ(lines_.size(), 1u);
        EXPECT_EQ(lines_[0].level, LogLevel::ERROR);
        EXPECT_NE(lines_[0].text.find(path), std::string::npos) << lines_[0].text;
        // The system's own text for the errno must be in the line, so whoever reads the log learns
        // the cause and not just that a save failed.
        EXPECT_NE(lines_[0].text.find(std::strerror(c.reason)), std::string::npos)
            << lines_[0].text;
        // In the case where the folder is a file there is nothing to list, and the listing would
        // throw.
        if (fs::is_directory(folder)) {
            EXPECT_TRUE(filesStartingWith(folder, "state.xml.tmp-").empty());
        }
        EXPECT_EQ(s.getIntegerForKey("coins"), 321);

        c.repair(dir_);
        // Nothing is set again after the failure, so this flush must still know that it has
        // something to write.
        EXPECT_TRUE(s.flush());
        Settings reread;
        reread.open(path);
        EXPECT_EQ(reread.getIntegerForKey("coins"), 321);
        EXPECT_EQ(reread.getStringForKey("name"), "Ada");
    }
}

// Runs `body` in a child process (as an ordinary user when the tests run as root, so that file
// permissions apply) and returns its exit status; a child that hangs is stopped after 20 s.
int inChild(bool asOrdinaryUser, const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        // The default action of the alarm signal ends the child, so an open that blocks for ever
        // shows up as a failed status and does not hang the test run.
        alarm(20);
        // The group goes first: once the user id is given up, the process may no longer change its
        // group. A failed switch ends with 90, which no body here returns.
        if (asOrdinaryUser && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(90);
        }
        // Leaves without the exit handlers and buffered output that the child has copied from the
        // test process.
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal gives 128 plus its number, as in a shell; the alarm, signal 14 on
    // Linux, gives 142.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A saved state that is there but cannot be read is not damaged: the store starts on defaults,
// says so once, and saves nothing over it, whatever the game asks.
TEST_F(SettingsTest, UnreadableFileIsNeverSavedOver) {
    const std::string saved = "<settings><entry key='coins' type='int'>5000</entry></settings>";
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        // Root reads files whatever their mode, so only the permission case needs the switch; the
        // others are unreadable for everybody.
        bool asOrdinaryUser;
    };
    const std::vector<Case> cases{
        {"no read permission",
         [&](const std::string& path) {
             writeFile(path, saved);
             chmod(path.c_str(), 0);
         },
         true},
        {"a FIFO nobody writes to", [](const std::string& path) { mkfifo(path.c_str(), 0600); },
         false},
        {"a link to a device that never ends",
         [](const std::string& path) { fs::create_symlink("/dev/zero", path); }, false},
        {"a sparse file far larger than a settings file",
         [](const std::string& path) {
             writeFile(path, "");
             // Sets the length to 40 GiB without writing any data. The cast comes before the shift
             // because the value does not fit in an int.
             fs::resize_file(path, std::uintmax_t(40) << 30);
         },
         false},
    };
    chmod(dir_.c_str(), 0777); // the ordinary user may write here: only the file is unreadable
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove(path_, ec);
        c.make(path_);
        // Looks at the entry itself and does not follow a link, so a link replaced by a regular
        // file would be noticed.
        const auto before = fs::symlink_status(path_).type();
        // Size is asked for only where the path leads to a regular file; it has no meaning for a
        // pipe or a device.
        const auto sizeBefore = fs::is_regular_file(path_) ? fs::file_size(path_) : 0;
        const int status = inChild(c.asOrdinaryUser, [&] {
            engine::setLogSink(nullptr);
            Settings s;
            s.open(path_);
            // 1 means that a value was read or that the store says it can save, 2 that a flush
            // went through, and 0 that all was refused as it should be.
            if (s.getIntegerForKey("coins", -1) != -1 || s.canSave()) {
                return 1;
            }
            // A change in memory gives the flush something to save, so its false is a real
            // refusal.
            s.setIntegerForKey("coins", 0);
            return s.flush() ? 2 : 0;
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(fs::symlink_status(path_).type(), before);
        if (before == fs::file_type::regular) {
            EXPECT_EQ(fs::file_size(path_), sizeBefore);
        }
        chmod(path_.c_str(), 0600);
        if (c.asOrdinaryUser) {
            EXPECT_EQ(readFile(path_), saved);
        }
        // The prefix with its dot covers temporaries and damaged copies alike: the store must
        // leave neither beside a file it cannot read.
        EXPECT_TRUE(filesStartingWith(dir_, "state.xml.").empty());
    }
    // Opening logs one line that names the file and the reason.
    fs::remove(path_);
    // Opening a pipe for reading normally waits for a writer. This runs in the test process
    // itself, without the alarm, so the open must come back on its own.
    mkfifo(path_.c_str(), 0600);
    Settings s;
    s.open(path_);
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0].level, LogLevel::ERROR);
    EXPECT_NE(lines_[0].text.find(path_), std::string::npos) << lines_[0].text;
    EXPECT_NE(lines_[0].text.find("not a regular file"), std::string::npos) << lines_[0].text;
}

// The temporary file of a save is the save's alone: a link planted where a writer could put it
// is never written through, and writers that share a pid (each in its own PID namespace, as in
// containers) never share a temporary.
TEST_F(SettingsTest, TemporaryFilesCannotBeRedirectedOrShared) {
    const fs::path victim = dir_ / "victim.txt";
    writeFile(victim, "untouched");
    // Covers the names a temporary would get from this process id or one of the next 49, so a name
    // built from the id alone would hit a link.
    for (int pid = getpid(); pid < getpid() + 50; ++pid) {
        fs::create_symlink(victim, path_ + ".tmp-" + std::to_string(pid));
    }
    // A process sees itself as 1 when it is the first in a PID namespace, so that name is taken as
    // well.
    fs::create_symlink(victim, path_ + ".tmp-1");
    Settings s;
    s.open(path_);
    s.setIntegerForKey("coins", 5000);
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(readFile(victim), "untouched");
    // Checks the path without following links: the save must leave a file of its own there and not
    // a link to another.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path_)));
    Settings reread;
    reread.open(path_);
    EXPECT_EQ(reread.getIntegerForKey("coins"), 5000);
    // The planted links may still be there, but anything else with this prefix would be a
    // temporary that the save left behind.
    for (const std::string& name : filesStartingWith(dir_, "state.xml.tmp-")) {
        EXPECT_TRUE(fs::is_symlink(dir_ / name)) << name << ": a writer left its temporary";
    }
}

TEST_F(SettingsTest, WritersInTheirOwnPidNamespacesNeverClash) {
    // Done before the forks, so the children start without a sink that points into the fixture.
    engine::setLogSink(nullptr);
    constexpr int kWriters = 3, kSaves = 150;
    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t outer = fork();
        ASSERT_GE(outer, 0);
        if (outer != 0) {
            writers.push_back(outer);
            continue;
        }
        // The grandchild is pid 1 of a new namespace, like every sandboxed instance.
        if (unshare(CLONE_NEWPID) != 0) {
            _exit(77);
        }
        const pid_t inner = fork();
        if (inner == 0) {
            Settings s;
            s.open(path_);
            int failed = 0;
            for (int n = 0; n < kSaves; ++n) {
                s.setIntegerForKey("coins", n);
                // The long text gives each save some bulk, so two writers sharing a temporary
                // would be more likely to leave a broken file.
                s.setStringForKey("writer", std::string(4000, char('a' + w)));
                failed += s.flush() ? 0 : 1;
            }
            _exit(failed == 0 ? 0 : 1);
        }
        int status = 0;
        waitpid(inner, &status, 0);
        // Passes the inner writer's result on, or 2 if it was ended by a signal.
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 2);
    }
    int skipped = 0;
    int torn = 0;
    for (bool running = true; running;) {
        std::map<std::string, std::string> values;
        // Reads while the writers are busy: every content seen must be a whole document. An empty
        // text is not counted, because before the first save there may be no file.
        const std::string text = readFile(path_);
        if (!text.empty() && !Settings::parse(text, values)) {
            ++torn;
        }
        running = false;
        for (pid_t& w : writers) {
            int status = 0;
            if (w == 0) {
                continue;
            }
            if (waitpid(w, &status, WNOHANG) == 0) {
                running = true;
                continue;
            }
            // Marks the writer as collected. The check above must skip it, since waitpid with 0
            // would wait for any child in the process group.
            w = 0;
            ASSERT_TRUE(WIFEXITED(status));
            if (WEXITSTATUS(status) == 77) {
                ++skipped;
            } else {
                EXPECT_EQ(WEXITSTATUS(status), 0) << "a writer's saves failed";
            }
        }
    }
    // Skipped only if every writer was refused; if even one ran, its results still count.
    if (skipped == kWriters) {
        GTEST_SKIP() << "no PID namespaces here (unshare refused)";
    }
    EXPECT_EQ(torn, 0);
    EXPECT_TRUE(filesStartingWith(dir_, "state.xml.tmp-").empty());
}

// All keys of a state hold the same number, so a file mixed from two saves would show as two
// different values.
constexpr int kKeys = 46;

// Saves state 0, 1, 2, ... (every key equal to the state number) until killed.
[[noreturn]] void saveForever(const std::string& path, int first) {
    Settings s;
    s.open(path);
    for (int n = first;; ++n) {
        for (int k = 0; k < kKeys; ++k) {
            s.setIntegerForKey("key" + std::to_string(k), n);
        }
        s.flush();
    }
}

TEST_F(SettingsTest, KilledWriterLeavesAWholeSavedState) {
    engine::setLogSink(nullptr); // the child must not touch the fixture
    // A fixed seed gives the same row of delays on each run; where the kill lands still depends on
    // the machine.
    std::mt19937 random(12345);
    int lastSeen = -1;
    int rounds = 0; // rounds that found a saved state
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Numbering goes on from the last state seen, so numbers only grow and a lower one
            // would mean a lost save. The call never returns, which keeps the child out of the
            // test code below.
            saveForever(path_, lastSeen + 1);
        }
        // The first writer lives until its first save is in, however slow the machine (a
        // sanitizer build forks slowly): every later round then has a saved state to lose.
        for (int wait = 0; round == 0 && wait < 5000 && !fs::exists(path_); ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Between 500 and 8499 microseconds, so the kill falls at varying points of a save.
        std::this_thread::sleep_for(std::chrono::microseconds(500 + random() % 8000));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child comes before opening the store: the writer is then surely gone and
        // cannot save during the checks.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The child must have died by the signal; a normal exit would mean that it stopped writing
        // by itself.
        ASSERT_TRUE(WIFSIGNALED(status));

        Settings s;
        s.open(path_);
        // The killed writer's temporary is cleared away, and nothing was judged damaged.
        EXPECT_TRUE(filesStartingWith(dir_, "state.xml.tmp-").empty());
        EXPECT_TRUE(filesStartingWith(dir_, "state.xml.damaged-").empty());
        if (!s.hasKey("key0")) {
            // Nothing saved yet is the only acceptable way to see no keys.
            EXPECT_EQ(lastSeen, -1);
            EXPECT_FALSE(fs::exists(path_));
            continue;
        }
        const int state = s.getIntegerForKey("key0", -1);
        // Equal is allowed: a writer killed before its first save leaves the former state. With 12
        // seen last, its first save is 13, so 12 or more is right and 11 is not.
        EXPECT_GE(state, lastSeen);
        for (int k = 0; k < kKeys; ++k) {
            // Stops at the first key that differs, since one is enough to prove a mixed state.
            ASSERT_EQ(s.getIntegerForKey("key" + std::to_string(k), -1), state) << "key" << k;
        }
        lastSeen = state;
        ++rounds;
    }
    // Guards the test itself: if hardly any round found a saved state, the checks above would have
    // passed without testing much.
    EXPECT_GT(rounds, 10) << "the writer rarely got a save through";
    RecordProperty("LastState", lastSeen);
}

} // namespace

namespace {

// A saved state of about `bytes`, every '>' of which the store writes back as "&gt;".
std::string stateOfGreaterThans(size_t bytes) {
    return "<settings><entry key='name' type='string'>" + std::string(bytes, '>') +
           "</entry></settings>";
}

} // namespace

// The store writes nothing it would refuse to read back: a state that would grow past a settings
// file's size when saved keeps the file as it was, and says why.
TEST_F(SettingsTest, NeverWritesWhatItWouldRefuseToRead) {
    const std::string saved = stateOfGreaterThans(4'100'000);
    writeFile(path_, saved);
    Settings s;
    s.open(path_);
    ASSERT_EQ(s.getStringForKey("name").size(), 4'100'000u) << "a 4.1 MB file is read";
    s.setIntegerForKey("coins", 5);
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(s.flushCount(), 0u);
    EXPECT_EQ(readFile(path_), saved);
    EXPECT_FALSE(s.notSavingReason().empty());
    ASSERT_FALSE(lines_.empty());
    EXPECT_EQ(lines_.back().level, LogLevel::ERROR);
    EXPECT_NE(lines_.back().text.find("more than the 4194304"), std::string::npos)
        << lines_.back().text;
    // Once it fits again, it saves.
    s.setStringForKey("name", "Ada");
    EXPECT_TRUE(s.flush());
    EXPECT_TRUE(s.notSavingReason().empty());
    Settings reread;
    reread.open(path_);
    EXPECT_EQ(reread.getStringForKey("name"), "Ada");
}

// A save replaces the file but keeps who may read it.
TEST_F(SettingsTest, SavesKeepTheFilesPermissions) {
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0644)}) {
        SCOPED_TRACE(mode);
        Settings s;
        s.open(path_);
        ASSERT_TRUE(s.flush());
        ASSERT_EQ(chmod(path_.c_str(), mode), 0);
        s.setIntegerForKey("coins", int(mode));
        ASSERT_TRUE(s.flush());
        struct stat st {};
        ASSERT_EQ(stat(path_.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
}

// Saves that keep failing (the folder gone mid-run) are logged once, not at every save; the
// player's notice says so until a save lands again, which is logged too.
TEST_F(SettingsTest, FailingSavesAreLoggedOnceAndReportedUntilOneLands) {
    const fs::path folder = dir_ / "data";
    fs::create_directories(folder);
    const std::string path = (folder / "settings.xml").string();
    Settings s;
    s.open(path);
    ASSERT_TRUE(s.flush());
    EXPECT_TRUE(s.notSavingReason().empty());
    fs::remove_all(folder);
    for (int frame = 0; frame < 98; ++frame) {
        s.setIntegerForKey("coins", frame);
        EXPECT_FALSE(s.flush());
    }
    const auto errors = std::count_if(lines_.begin(), lines_.end(),
                                      [](const LogLine& l) { return l.level == LogLevel::ERROR; });
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(s.notSavingReason(), "the save folder cannot be written");
    fs::create_directories(folder);
    EXPECT_TRUE(s.flush());
    EXPECT_TRUE(s.notSavingReason().empty());
    EXPECT_NE(lines_.back().text.find("works again"), std::string::npos) << lines_.back().text;
    Settings reread;
    reread.open(path);
    EXPECT_EQ(reread.getIntegerForKey("coins"), 97);
}

// A second store on a file another holds loads it but saves nothing, and names the holder; the
// hold ends with the store that had it.
TEST_F(SettingsTest, AHeldFileIsLoadedButNeverSavedOver) {
    {
        Settings first;
        ASSERT_EQ(first.openHeld(path_), Settings::Hold::OURS);
        first.setIntegerForKey("coins", 114);
        ASSERT_TRUE(first.flush());
        const std::string saved = readFile(path_);
        const int status = inChild(false, [&] {
            engine::setLogSink(nullptr);
            Settings second;
            if (second.openHeld(path_) != Settings::Hold::IN_USE ||
                second.getIntegerForKey("coins") != 114 || second.canSave() ||
                second.holder().find("process " + std::to_string(getppid())) != 0 ||
                second.notSavingReason().empty())
                return 1;
            second.setIntegerForKey("coins", 192);
            return second.flush() ? 2 : 0;
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(readFile(path_), saved);
    }
    const int status = inChild(false, [&] {
        Settings later;
        return later.openHeld(path_) == Settings::Hold::OURS ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
}
