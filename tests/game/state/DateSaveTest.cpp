/*
 * Checks how the game's saved state moves between the static members of DateSave and the settings
 * file: defaults on a first run, saving and reloading, the leaderboard rules after a match, and
 * lists stored as joined text. Settings::open chooses the file, getData copies the store into the
 * members and saveData writes them back. The members are static and outlive a test, so the fixture
 * opens a new file and reloads before each test and does so again after it. Many tests call
 * getData once more before checking, which separates what was really stored from what just stayed
 * in memory.
 */
#include "game/state/DateSave.h"

#include "engine/core/Settings.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The save test looks up each of these and also compares the total number of stored keys, so a new
// saved value needs an entry here and a larger array size. Raising the size alone would leave a
// null pointer, from which the lookup would have to build a string.
const char* const kKeys[46] = {
    "isPlayEffect",
    "isPlayBMG",
    "isHasShowUserCare",
    "isShopRewardAdsOk",
    "playTime",
    "tankBaseType",
    "tankTurretType",
    "tankColorType",
    "coinNumber",
    "damonNumber",
    "tankBase_1_Level",
    "tankBase_2_Level",
    "tankBase_3_Level",
    "tankBase_4_Level",
    "tankBase_5_Level",
    "tankBase_6_Level",
    "tankBase_1_State",
    "tankBase_2_State",
    "tankBase_3_State",
    "tankBase_4_State",
    "tankBase_5_State",
    "tankBase_6_State",
    "player_Score",
    "player_Position",
    "leadboardScore_Position_1",
    "leadboardScore_Position_2",
    "leadboardScore_Position_3",
    "leadboardScore_Position_4",
    "leadboardScore_Position_5",
    "leadboardScore_Position_6",
    "leadboardScore_Position_7",
    "leadboardScore_Position_8",
    "leadboardScore_Position_9",
    "leadboardScore_Position_10",
    "player_Name",
    "leadboardName_Position_1",
    "leadboardName_Position_2",
    "leadboardName_Position_3",
    "leadboardName_Position_4",
    "leadboardName_Position_5",
    "leadboardName_Position_6",
    "leadboardName_Position_7",
    "leadboardName_Position_8",
    "leadboardName_Position_9",
    "leadboardName_Position_10",
    "playModeChoosed",
};

// The options' keys, after the game's own 46.
const char* const kOptionKeys[DateSave::kOptionCount] = {
    "musicVolume", "effectVolume", "isScreenShake",      "isLeftHanded",
    "isVibration", "isColorMarks", "isPauseOnFocusLoss",
};

// Row p is at index p - 1. The rows are not in descending order: row 6 holds 968961 while row 5
// holds 100031. Row 10's 863561 is the score that the test for entering the board works with.
const int kDefaultBoardScores[10] = {156898, 139876, 128966, 101010, 100031,
                                     968961, 925345, 908673, 887683, 863561};
// Indexes into DateSave::namePool, again with row p at p - 1: row 3 carries namePool[0] and row 10
// namePool[95].
const int kDefaultBoardNameIndex[10] = {35, 55, 0, 10, 5, 76, 65, 81, 83, 95};

// Every test starts from an empty store in a folder of its own, loaded as on a first run.
class DateSaveTest : public ::testing::Test {
protected:
    // The order matters: getData reads from whichever file is open, so the new path has to be
    // opened first.
    void SetUp() override {
        engine::Settings::instance().open(path_);
        DateSave::getData();
    }
    // The members go back to the first-run values, so no other test sees an option set here.
    void TearDown() override {
        // A name no test writes to, so the reload finds nothing stored and each member takes its
        // default.
        engine::Settings::instance().open((dir_ / "unused.xml").string());
        DateSave::getData();
    }
    // Reads the file itself and not the Settings object, so the tests see what has reached the
    // disk.
    std::string fileText() const { return testsupport::readFile(path_); }
    // Members are initialised in the order they are declared: the folder must exist before dir_
    // takes its path, and dir_ before path_ is built from it.
    testsupport::ScratchDir scratch_{"datesave"};
    const fs::path dir_ = scratch_.path();
    const std::string path_ = (dir_ / "settings.xml").string();
};

// Takes no file or fixture, just the members as they stand, so the caller must have run getData on
// an empty store.
void expectFirstRunValues() {
    EXPECT_TRUE(DateSave::isPlayEffect);
    EXPECT_TRUE(DateSave::isPlayBMG);
    EXPECT_FALSE(DateSave::isHasShowUserCare);
    EXPECT_FALSE(DateSave::isShopRewardAdsOk);
    EXPECT_EQ(DateSave::playTime, 0);
    EXPECT_EQ(DateSave::coinNumber, 0);
    EXPECT_EQ(DateSave::damonNumber, 0);
    EXPECT_EQ(DateSave::tankBaseType, 1);
    EXPECT_EQ(DateSave::tankTurretType, 1);
    EXPECT_EQ(DateSave::tankColorType, 1);
    for (int body = 1; body <= 6; ++body) {
        SCOPED_TRACE(body);
        EXPECT_EQ(DateSave::tankBaseLevel(body), 1);
        // States as the tests use them: 2 is the body in use, 1 is one that was taken out of use,
        // and 0 is what the other bodies start with. A first run has body 1 in use, matching
        // tankBaseType 1.
        EXPECT_EQ(DateSave::tankBaseState(body), body == 1 ? 2 : 0);
    }
    EXPECT_EQ(DateSave::player_Name, "player0128");
    EXPECT_EQ(DateSave::player_Score, 1);
    EXPECT_EQ(DateSave::player_Position, 16785);
    EXPECT_EQ(DateSave::playModeChoosed, 1);
    for (int position = 1; position <= 10; ++position) {
        SCOPED_TRACE(position);
        EXPECT_EQ(DateSave::leadboardScore(position), kDefaultBoardScores[position - 1]);
        EXPECT_EQ(DateSave::leadboardName(position),
                  DateSave::namePool[kDefaultBoardNameIndex[position - 1]]);
    }
}

TEST_F(DateSaveTest, FirstRunGivesTheDefaults) {
    expectFirstRunValues();
}

void expectDefaultOptions() {
    EXPECT_EQ(DateSave::musicVolume, 100);
    EXPECT_EQ(DateSave::effectVolume, 100);
    EXPECT_TRUE(DateSave::isScreenShake);
    EXPECT_FALSE(DateSave::isLeftHanded);
    EXPECT_FALSE(DateSave::isVibration);
    EXPECT_FALSE(DateSave::isColorMarks);
    EXPECT_FALSE(DateSave::isPauseOnFocusLoss);
}

TEST_F(DateSaveTest, FirstRunOptionsPlayAsTheGameWithoutThem) {
    expectDefaultOptions();
}

// A file saved before the options existed: its own values load as they were and every option
// takes its default, whatever the members held before.
TEST_F(DateSaveTest, AFileWithoutTheOptionsLoadsThemWithTheirDefaults) {
    // Two values that differ from their defaults, one of them with a letter outside ASCII, to show
    // that the older part of the file is still read once the options are missing.
    DateSave::coinNumber = 777;
    DateSave::player_Name = "Åsa";
    DateSave::saveData();
    std::map<std::string, std::string> stored;
    ASSERT_TRUE(engine::Settings::parse(fileText(), stored));
    for (const char* key : kOptionKeys)
        stored.erase(key);
    {
        // The block closes the stream before the file is opened again; otherwise the text could
        // still be in the stream's buffer and the reload would see a truncated file.
        std::ofstream old(path_, std::ios::trunc);
        old << engine::Settings::serialise(stored);
    }
    engine::Settings::instance().open(path_);
    // The options are set away from their defaults after the file was opened. If getData skipped a
    // key that is not stored, these values would remain and expectDefaultOptions would fail.
    DateSave::musicVolume = 30;
    DateSave::isScreenShake = false;
    DateSave::isLeftHanded = DateSave::isVibration = DateSave::isColorMarks = true;
    DateSave::isPauseOnFocusLoss = true;
    DateSave::getData();
    EXPECT_EQ(DateSave::coinNumber, 777);
    EXPECT_EQ(DateSave::player_Name, "Åsa");
    expectDefaultOptions();
}

// Each option gets a value different from its default, so one that was never saved or loaded would
// show up as the default. Volume 0 is included because it must not be taken for a missing value.
TEST_F(DateSaveTest, OptionsSurviveASaveAndReload) {
    DateSave::musicVolume = 40;
    DateSave::effectVolume = 0;
    DateSave::isScreenShake = false;
    DateSave::isLeftHanded = true;
    DateSave::isVibration = true;
    DateSave::isColorMarks = true;
    DateSave::isPauseOnFocusLoss = true;
    DateSave::saveData();
    // Opening the file again replaces what Settings held in memory, so the values checked below
    // come from the disk.
    engine::Settings::instance().open(path_);
    DateSave::getData();
    EXPECT_EQ(DateSave::musicVolume, 40);
    EXPECT_EQ(DateSave::effectVolume, 0);
    EXPECT_FALSE(DateSave::isScreenShake);
    EXPECT_TRUE(DateSave::isLeftHanded && DateSave::isVibration && DateSave::isColorMarks &&
                DateSave::isPauseOnFocusLoss);
}

// Stored numbers are handed back as they are: body type 9, negative coins and a negative position
// come through without being clamped, so code that uses them as an index has to check the range
// itself. The name and coins changed after the save are lost on reload.
TEST_F(DateSaveTest, GetDataOverwritesUnsavedChangesAndKeepsOutOfRangeStoredValues) {
    DateSave::tankBaseType = 9;
    DateSave::coinNumber = -40;
    DateSave::player_Position = -3;
    DateSave::saveData();
    DateSave::player_Name = "unsaved";
    DateSave::coinNumber = 5;
    DateSave::getData();
    EXPECT_EQ(DateSave::player_Name, "player0128");
    EXPECT_EQ(DateSave::tankBaseType, 9);
    EXPECT_EQ(DateSave::coinNumber, -40);
    EXPECT_EQ(DateSave::player_Position, -3);
}

// A save into an empty store writes every key with its default in one durable write, and a new
// process that opens the file reads the same values back.
TEST_F(DateSaveTest, SaveIntoEmptyStoreWritesAllKeysAndAnotherProcessReadsThemBack) {
    // flushCount rises with each write to disk. Exactly one more after saveData means that all
    // keys go out together and not one write per key.
    const unsigned flushesBefore = engine::Settings::instance().flushCount();
    DateSave::saveData();
    EXPECT_EQ(engine::Settings::instance().flushCount(), flushesBefore + 1);

    std::map<std::string, std::string> stored;
    ASSERT_TRUE(engine::Settings::parse(fileText(), stored));
    // The exact total also catches a key that is written but not listed above; the loops that
    // follow catch the opposite, a listed key that is missing.
    EXPECT_EQ(stored.size(), 46u + DateSave::kOptionCount);
    for (const char* key : kKeys)
        EXPECT_EQ(stored.count(key), 1u) << key;
    for (const char* key : kOptionKeys)
        EXPECT_EQ(stored.count(key), 1u) << key;

    // The child is the "new process": it loads the file, checks the values and answers with its
    // exit status. A changed name and coin balance prove it reads the file, not the defaults.
    DateSave::player_Name = "Zoë 2";
    DateSave::coinNumber = 4321;
    DateSave::saveData();
    // The child starts with a copy of the parent's memory, including the values just saved, so it
    // has to overwrite them before they can prove anything about the file.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DateSave::player_Name.clear();
        DateSave::coinNumber = 0;
        engine::Settings::instance().open(path_);
        DateSave::getData();
        // Plain comparisons instead of EXPECT macros: a failure recorded in the child would stay
        // in the child's memory and never reach the parent's test result.
        const bool same = DateSave::player_Name == "Zoë 2" && DateSave::coinNumber == 4321 &&
                          DateSave::player_Position == 16785 &&
                          DateSave::leadboardScore_Position_6 == 968961 &&
                          DateSave::tankBase_1_State == 2 && DateSave::isPlayEffect;
        // _exit ends the child at once, without running exit handlers or flushing output buffers
        // copied from the parent, and keeps it from returning into the test runner and continuing
        // with the remaining tests.
        _exit(same ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status is meaningful only after a normal exit; a child ended by a signal must stop
    // the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Lengths are counted in bytes, so an accented letter counts as two. In UTF-8 the letters from
// U+00C0 to U+00FF begin with the byte 0xc3, which is how accented names are found.
TEST_F(DateSaveTest, NamePoolHasOneHundredGivenNames) {
    std::set<std::string> distinct;
    int accented = 0;
    for (int i = 0; i < DateSave::kNamePoolSize; ++i) {
        const std::string name = DateSave::namePool[i];
        SCOPED_TRACE(name);
        EXPECT_GE(name.size(), 3u);
        EXPECT_LE(name.size(), 11u);
        distinct.insert(name);
        if (name.find_first_of("\xc3") != std::string::npos)
            ++accented;
    }
    EXPECT_EQ(accented, 7);
    // Two entries hold the same text, which is why one hundred names make 99 distinct ones. Code
    // that needs unique names can't rely on different indexes.
    EXPECT_STREQ(DateSave::namePool[26], DateSave::namePool[68]);
    EXPECT_EQ(distinct.size(), 99u);
    int capitals = 0; // U+00C0..U+00DD: capital Latin letters with accents
    // The second byte tells the case: 0x80 to 0x9d stands for U+00C0 to U+00DD, so É, stored as c3
    // 89, counts and é, stored as c3 a9, does not. Reading p[1] stays inside the string because
    // p[0] is not its terminator.
    for (int i = 0; i < DateSave::kNamePoolSize; ++i)
        for (const char* p = DateSave::namePool[i]; *p; ++p)
            if (static_cast<unsigned char>(p[0]) == 0xc3 && static_cast<unsigned char>(p[1]) < 0x9e)
                ++capitals;
    EXPECT_EQ(capitals, 1);
}

// A bot keeps a pointer to its pool entry for its whole life, across reloads.
TEST_F(DateSaveTest, PoolEntriesStayPutAcrossReloads) {
    // Keeps both the address and a copy of the text: the address shows that the entry was not
    // moved, the copy that its characters were not overwritten in place.
    const char* botName = DateSave::namePool[42];
    const std::string text = botName;
    DateSave::getData();
    DateSave::getData();
    EXPECT_EQ(DateSave::namePool[42], botName);
    EXPECT_EQ(text, botName);
}

TEST_F(DateSaveTest, LeaderboardRowTenNeedsMoreThanItsScore) {
    struct Case {
        int lifetimeBefore, matchScore;
        bool entersBoard;
    };
    // Lifetime score plus match score is compared with row 10. 863061 + 500 = 863561 only equals
    // it and stays off the board; 863061 + 501 = 863562 is higher and takes the row.
    const Case cases[] = {{863561 - 500, 500, false}, {863561 - 500, 501, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.matchScore);
        // Loads the board from the store again, so a row replaced in one case does not carry over
        // into the next.
        DateSave::getData();
        DateSave::player_Score = c.lifetimeBefore;
        DateSave::player_Position = 2000;
        DateSave::player_Name = "Hero";
        DateSave::coinNumber = 10;
        DateSave::bankMatch(c.matchScore, 7);
        DateSave::getData(); // what was saved
        EXPECT_EQ(DateSave::coinNumber, 17);
        EXPECT_EQ(DateSave::player_Score, c.lifetimeBefore + c.matchScore);
        if (c.entersBoard) {
            EXPECT_EQ(DateSave::leadboardScore_Position_10, c.lifetimeBefore + c.matchScore);
            EXPECT_EQ(DateSave::leadboardName_Position_10, "Hero");
            // Entering the board sets the position to the row itself. Otherwise it falls by a
            // tenth of the match score, here 2000 - 500 / 10 = 1950.
            EXPECT_EQ(DateSave::player_Position, 10);
        } else {
            EXPECT_EQ(DateSave::leadboardScore_Position_10, 863561);
            EXPECT_EQ(DateSave::leadboardName_Position_10, DateSave::namePool[95]);
            EXPECT_EQ(DateSave::player_Position, 2000 - c.matchScore / 10);
        }
        // Rows 1 to 9 keep their scores even though some of them, such as row 5 with 100031, are
        // below the player's total: this match is measured against row 10 alone.
        for (int position = 1; position <= 9; ++position)
            EXPECT_EQ(DateSave::leadboardScore(position), kDefaultBoardScores[position - 1]);
        // Back to the first-run board for the next case.
        engine::Settings::instance().open((dir_ / "fresh.xml").string());
        fs::remove(dir_ / "fresh.xml");
    }
}

// Integer division drops the remainder: 5 / 10 = 0 leaves the position at 100, 19 / 10 = 1 gives
// 99. There is no lower limit, so 3 - 50 / 10 ends at -2.
TEST_F(DateSaveTest, PositionDropsByTruncatedTenthWithoutFloor) {
    struct Case {
        int score, position, expected;
    };
    const Case cases[] = {{5, 100, 100}, {19, 100, 99}, {50, 3, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        // A lifetime score of 1 keeps the total far below row 10, so the position follows the
        // tenth rule and not the board. Setting it in each round undoes what the previous
        // bankMatch added.
        DateSave::player_Score = 1;
        DateSave::player_Position = c.position;
        DateSave::bankMatch(c.score, 0);
        EXPECT_EQ(DateSave::player_Position, c.expected);
    }
}

// The drift changes the members, and bankMatch saves them even with a score and coins of 0. The
// reload at the start of each round makes the second drift build on the stored result of the
// first; row 1 goes from 156898 to 157230.
TEST_F(DateSaveTest, TwoEndedMatchesRaiseEveryRowBy332) {
    for (int match = 0; match < 2; ++match) {
        DateSave::getData();
        DateSave::driftLeaderboardAtMatchStart();
        DateSave::bankMatch(0, 0);
    }
    DateSave::getData();
    for (int position = 1; position <= 10; ++position)
        EXPECT_EQ(DateSave::leadboardScore(position), kDefaultBoardScores[position - 1] + 332);
}

// The drift alone does not save, so a reload brings back the stored rows. A match that is left
// before bankMatch therefore leaves the board as it was.
TEST_F(DateSaveTest, DriftOfAMatchNeverEndedIsNotStored) {
    DateSave::driftLeaderboardAtMatchStart();
    DateSave::getData();
    EXPECT_EQ(DateSave::leadboardScore_Position_1, 156898);
}

// Both sums stop at the largest int, 2147483647. The player's 2147483000 + 1000 would pass it by
// 353, and row 1 starts just 47 below it. Without the limit the signed addition would overflow,
// which is undefined in C++.
TEST_F(DateSaveTest, HugeStoredScoresDoNotWrapAround) {
    DateSave::player_Score = 2147483000;
    DateSave::leadboardScore_Position_1 = 2147483600;
    DateSave::driftLeaderboardAtMatchStart();
    DateSave::bankMatch(1000, 0);
    EXPECT_EQ(DateSave::leadboardScore_Position_1, 2147483647);
    EXPECT_EQ(DateSave::player_Score, 2147483647);
}

// Only the body named by tankBaseType may have state 2. Bodies 1 and 5 drop to 1, body 3 keeps its
// 2, and body 6 stays at 0, since the demotion touches no other state. The reload before the
// checks shows that normaliseBodyStates saves its result by itself.
TEST_F(DateSaveTest, NormalisationDemotesStrayBodiesInUse) {
    DateSave::tankBaseType = 3;
    DateSave::tankBase_1_State = 2;
    DateSave::tankBase_3_State = 2;
    DateSave::tankBase_5_State = 2;
    DateSave::tankBase_6_State = 0;
    DateSave::normaliseBodyStates();
    DateSave::getData();
    EXPECT_EQ(DateSave::tankBase_1_State, 1);
    EXPECT_EQ(DateSave::tankBase_3_State, 2);
    EXPECT_EQ(DateSave::tankBase_5_State, 1);
    EXPECT_EQ(DateSave::tankBase_6_State, 0);
}

// Turns the values into strings so that whole lists can be compared at once and a failure prints
// both.
std::vector<std::string> texts(const std::vector<engine::Value>& values) {
    std::vector<std::string> out;
    for (const engine::Value& v : values)
        out.push_back(v.asString());
    return out;
}

// A text with n separators gives n + 1 pieces, and empty pieces are kept: "a||b" gives three and
// "a|" gives two. Callers can therefore rely on the position of a piece.
TEST_F(DateSaveTest, ValueVectorSplitsAtEverySeparator) {
    using Texts = std::vector<std::string>;
    struct Case {
        const char* stored;
        Texts pieces;
    };
    const Case cases[] = {
        {"", {""}},        {"a|b", {"a", "b"}}, {"a||b", {"a", "", "b"}},
        {"a|", {"a", ""}}, {"|", {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        engine::Settings::instance().setStringForKey("list", c.stored);
        EXPECT_EQ(texts(DateSave::getValueVectorByKey("list")), c.pieces);
    }
    // A key that was never stored also yields one empty piece and not an empty list, so the size
    // of the result can't tell whether the key exists.
    EXPECT_EQ(texts(DateSave::getValueVectorByKey("absent")), Texts{""});
}

TEST_F(DateSaveTest, ValueVectorJoinsTextFormsWithoutEscaping) {
    // A separator inside a value is written as it is, so "x|y" comes back as two pieces: four
    // values go in and five come out. The types are lost as well, since each value is stored in
    // its text form.
    DateSave::setValueVectorForKey(
        {engine::Value(3), engine::Value("x|y"), engine::Value(true), engine::Value(0.5)}, "list");
    EXPECT_EQ(engine::Settings::instance().getStringForKey("list"), "3|x|y|true|0.5");
    EXPECT_EQ(DateSave::getValueVectorByKey("list").size(), 5u);
    // Storing an empty list keeps the key with an empty text instead of removing it. The fallback
    // "absent" below would be returned if the key were gone.
    DateSave::setValueVectorForKey({}, "list");
    EXPECT_TRUE(engine::Settings::instance().hasKey("list"));
    EXPECT_EQ(engine::Settings::instance().getStringForKey("list", "absent"), "");
}

} // namespace
