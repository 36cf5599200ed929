/*
 * Keeps the saved state in static members and moves it to and from engine::Settings through one
 * table, kEntries, which ties a key, a member and a default together. getData fills the members,
 * the garage and battle rules change them in memory, and saveData copies them back and flushes.
 * normaliseBodyStates and bankMatch both end by saving the whole state, so getData must have run
 * before them. The indexed accessors let those rules reach the numbered members by number, while
 * the vector functions store lists as text entries outside the table.
 */
#include "game/state/DateSave.h"

#include "engine/core/Settings.h"
#include "game/state/Saturating.h"

#include <cassert>
#include <climits>
#include <variant>

// Compile-time values equal the first-run defaults, so nothing reads garbage before the first
// getData().
bool DateSave::isPlayEffect = true;
bool DateSave::isPlayBMG = true;
bool DateSave::isHasShowUserCare = false;
bool DateSave::isShopRewardAdsOk = false;
int DateSave::playTime = 0;
int DateSave::tankBaseType = 1;
int DateSave::tankTurretType = 1;
int DateSave::tankColorType = 1;
int DateSave::coinNumber = 0;
int DateSave::damonNumber = 0;
int DateSave::tankBase_1_Level = 1;
int DateSave::tankBase_2_Level = 1;
int DateSave::tankBase_3_Level = 1;
int DateSave::tankBase_4_Level = 1;
int DateSave::tankBase_5_Level = 1;
int DateSave::tankBase_6_Level = 1;
// Body 1 starts in state 2 to agree with tankBaseType 1 above. Were only one of the two defaults
// changed, normaliseBodyStates would lower body 1 to state 1 and leave no body in state 2.
int DateSave::tankBase_1_State = 2;
int DateSave::tankBase_2_State = 0;
int DateSave::tankBase_3_State = 0;
int DateSave::tankBase_4_State = 0;
int DateSave::tankBase_5_State = 0;
int DateSave::tankBase_6_State = 0;
int DateSave::player_Score = 1;
int DateSave::player_Position = 16785;
int DateSave::leadboardScore_Position_1 = 156898;
int DateSave::leadboardScore_Position_2 = 139876;
int DateSave::leadboardScore_Position_3 = 128966;
int DateSave::leadboardScore_Position_4 = 101010;
int DateSave::leadboardScore_Position_5 = 100031;
int DateSave::leadboardScore_Position_6 = 968961;
int DateSave::leadboardScore_Position_7 = 925345;
int DateSave::leadboardScore_Position_8 = 908673;
int DateSave::leadboardScore_Position_9 = 887683;
int DateSave::leadboardScore_Position_10 = 863561;
std::string DateSave::player_Name = "player0128";
// The pool is an array of constant pointers to literals, set before any start-up code runs, so
// these strings can be built from it although it is defined in another source file.
std::string DateSave::leadboardName_Position_1 = DateSave::namePool[35];
std::string DateSave::leadboardName_Position_2 = DateSave::namePool[55];
std::string DateSave::leadboardName_Position_3 = DateSave::namePool[0];
std::string DateSave::leadboardName_Position_4 = DateSave::namePool[10];
std::string DateSave::leadboardName_Position_5 = DateSave::namePool[5];
std::string DateSave::leadboardName_Position_6 = DateSave::namePool[76];
std::string DateSave::leadboardName_Position_7 = DateSave::namePool[65];
std::string DateSave::leadboardName_Position_8 = DateSave::namePool[81];
std::string DateSave::leadboardName_Position_9 = DateSave::namePool[83];
std::string DateSave::leadboardName_Position_10 = DateSave::namePool[95];
int DateSave::playModeChoosed = 1;
int DateSave::musicVolume = DateSave::kVolumeMax;
int DateSave::effectVolume = DateSave::kVolumeMax;
bool DateSave::isScreenShake = true;
bool DateSave::isLeftHanded = false;
bool DateSave::isVibration = false;
bool DateSave::isColorMarks = false;
bool DateSave::isPauseOnFocusLoss = false;

namespace {

// One stored value: its key, where it lives and its first-run default. The table's order is the
// write order, and getData() and saveData() both walk it, so a key can never be read under one
// spelling and written under another.
struct BoolEntry {
    bool* member;
    bool fallback;
};
struct IntEntry {
    int* member;
    int fallback;
};
// The default can be a plain pointer because it refers to a literal or a namePool entry, and both
// last as long as the process.
struct TextEntry {
    std::string* member;
    const char* fallback;
};
// The type held in slot picks the store call in getData and saveData. Those chains have no final
// else, so a new kind of entry needs a branch in both, or its rows would be skipped without a
// sign.
struct Entry {
    const char* key;
    std::variant<BoolEntry, IntEntry, TextEntry> slot;
};

// Key and member pointer come from the same token. Renaming a member therefore renames its key
// too, and a value stored under the old key is no longer found: the default is loaded instead.
#define VK_BOOL(name, def)                                                                         \
    {                                                                                              \
#name, BoolEntry {                                                                         \
            &DateSave::name, def                                                                   \
        }                                                                                          \
    }
#define VK_INT(name, def)                                                                          \
    {                                                                                              \
#name, IntEntry {                                                                          \
            &DateSave::name, def                                                                   \
        }                                                                                          \
    }
#define VK_TEXT(name, def)                                                                         \
    {                                                                                              \
#name, TextEntry {                                                                         \
            &DateSave::name, def                                                                   \
        }                                                                                          \
    }

// Each default repeats the initial value of its member above. Change both together, or code that
// runs before the first getData sees a different default from code that runs after it.
const Entry kEntries[] = {
    VK_BOOL(isPlayEffect, true),
    VK_BOOL(isPlayBMG, true),
    VK_BOOL(isHasShowUserCare, false),
    VK_BOOL(isShopRewardAdsOk, false),
    VK_INT(playTime, 0),
    VK_INT(tankBaseType, 1),
    VK_INT(tankTurretType, 1),
    VK_INT(tankColorType, 1),
    VK_INT(coinNumber, 0),
    VK_INT(damonNumber, 0),
    VK_INT(tankBase_1_Level, 1),
    VK_INT(tankBase_2_Level, 1),
    VK_INT(tankBase_3_Level, 1),
    VK_INT(tankBase_4_Level, 1),
    VK_INT(tankBase_5_Level, 1),
    VK_INT(tankBase_6_Level, 1),
    VK_INT(tankBase_1_State, 2),
    VK_INT(tankBase_2_State, 0),
    VK_INT(tankBase_3_State, 0),
    VK_INT(tankBase_4_State, 0),
    VK_INT(tankBase_5_State, 0),
    VK_INT(tankBase_6_State, 0),
    VK_INT(player_Score, 1),
    VK_INT(player_Position, 16785),
    VK_INT(leadboardScore_Position_1, 156898),
    VK_INT(leadboardScore_Position_2, 139876),
    VK_INT(leadboardScore_Position_3, 128966),
    VK_INT(leadboardScore_Position_4, 101010),
    VK_INT(leadboardScore_Position_5, 100031),
    VK_INT(leadboardScore_Position_6, 968961),
    VK_INT(leadboardScore_Position_7, 925345),
    VK_INT(leadboardScore_Position_8, 908673),
    VK_INT(leadboardScore_Position_9, 887683),
    VK_INT(leadboardScore_Position_10, 863561),
    VK_TEXT(player_Name, "player0128"),
    VK_TEXT(leadboardName_Position_1, DateSave::namePool[35]),
    VK_TEXT(leadboardName_Position_2, DateSave::namePool[55]),
    VK_TEXT(leadboardName_Position_3, DateSave::namePool[0]),
    VK_TEXT(leadboardName_Position_4, DateSave::namePool[10]),
    VK_TEXT(leadboardName_Position_5, DateSave::namePool[5]),
    VK_TEXT(leadboardName_Position_6, DateSave::namePool[76]),
    VK_TEXT(leadboardName_Position_7, DateSave::namePool[65]),
    VK_TEXT(leadboardName_Position_8, DateSave::namePool[81]),
    VK_TEXT(leadboardName_Position_9, DateSave::namePool[83]),
    VK_TEXT(leadboardName_Position_10, DateSave::namePool[95]),
    VK_INT(playModeChoosed, 1),
    // The options: a file written before they existed loads them with these defaults.
    VK_INT(musicVolume, DateSave::kVolumeMax),
    VK_INT(effectVolume, DateSave::kVolumeMax),
    VK_BOOL(isScreenShake, true),
    VK_BOOL(isLeftHanded, false),
    VK_BOOL(isVibration, false),
    VK_BOOL(isColorMarks, false),
    VK_BOOL(isPauseOnFocusLoss, false),
};

#undef VK_BOOL
#undef VK_INT
#undef VK_TEXT

// 46 and 7 make 53 rows. A new saved value needs a member, its initial value, a row here and a
// raised count; a row without the count stops the build.
static_assert(sizeof kEntries / sizeof kEntries[0] ==
                  DateSave::kGameValueCount + DateSave::kOptionCount,
              "the saved state has the game's 46 values and the options");

// Shared by the writer and the reader of lists. With another character, entries already stored
// would come back as one uncut piece.
constexpr char kSeparator = '|';

} // namespace

// Changes made in memory since the last save are lost here, because a stored value or a default
// replaces each one.
void DateSave::getData() {
    const engine::Settings& store = engine::Settings::instance();
    for (const Entry& e : kEntries) {
        // get_if gives null unless the slot holds that type, so just one branch runs for an entry.
        if (const auto* b = std::get_if<BoolEntry>(&e.slot))
            *b->member = store.getBoolForKey(e.key, b->fallback);
        else if (const auto* i = std::get_if<IntEntry>(&e.slot))
            *i->member = store.getIntegerForKey(e.key, i->fallback);
        else if (const auto* t = std::get_if<TextEntry>(&e.slot))
            *t->member = store.getStringForKey(e.key, t->fallback);
    }
}

// Writes every row, changed or not. Called before getData has loaded the store, it would replace
// the player's progress with the first-run defaults.
void DateSave::saveData() {
    engine::Settings& store = engine::Settings::instance();
    for (const Entry& e : kEntries) {
        if (const auto* b = std::get_if<BoolEntry>(&e.slot))
            store.setBoolForKey(e.key, *b->member);
        else if (const auto* i = std::get_if<IntEntry>(&e.slot))
            store.setIntegerForKey(e.key, *i->member);
        else if (const auto* t = std::get_if<TextEntry>(&e.slot))
            store.setStringForKey(e.key, *t->member);
    }
    // The store writes only when flushed: one durable write makes the whole save land at once
    // (a crash leaves the old or the new state). A failure is logged by the store; memory keeps
    // the values for the next save.
    store.flush();
}

// The values 3, 7 and 9 become "3|7|9". The text is only handed to the store here; it becomes
// durable with a later flush, such as the one in saveData.
void DateSave::setValueVectorForKey(const std::vector<engine::Value>& values,
                                    const std::string& key) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        // The separator goes before each value but the first, so none trails. An empty list and a
        // list of one empty text both store "", and cannot be told apart when read.
        if (i > 0)
            text += kSeparator;
        text += values[i].asString();
    }
    engine::Settings::instance().setStringForKey(key, text);
}

// "3|7|" gives "3", "7" and an empty piece: start moves just past each separator, and the rest
// after the last one is added when the search finds no more.
std::vector<engine::Value> DateSave::getValueVectorByKey(const std::string& key) {
    const std::string text = engine::Settings::instance().getStringForKey(key, "");
    std::vector<engine::Value> pieces;
    size_t start = 0;
    for (size_t cut = text.find(kSeparator); cut != std::string::npos;
         cut = text.find(kSeparator, start)) {
        pieces.emplace_back(text.substr(start, cut - start));
        start = cut + 1;
    }
    // start is at most the length of the text, where substr gives an empty string rather than
    // throwing.
    pieces.emplace_back(text.substr(start));
    return pieces;
}

// With body 3 in use, states 2, 0, 2 become 1, 0, 2. The body in use is passed over and keeps
// whatever state it has; it is not raised to 2 here.
void DateSave::normaliseBodyStates() {
    for (int body = 1; body <= kBodyCount; ++body) {
        if (body != tankBaseType && tankBaseState(body) == 2)
            tankBaseState(body) = 1;
    }
    saveData();
}

// Must follow getData, which would otherwise load the old scores over the raised ones. bankMatch
// then compares against the raised row 10: a stored 863561 has become 863727.
void DateSave::driftLeaderboardAtMatchStart() {
    for (int position = 1; position <= kLeaderboardRows; ++position)
        leadboardScore(position) = addSaturating(leadboardScore(position), 166);
}

// The match is added before the comparison, so the lifetime total including this match competes
// for row 10. Sums stop at the ends of int instead of overflowing.
void DateSave::bankMatch(int matchScore, int matchCoins) {
    coinNumber = addSaturating(coinNumber, matchCoins);
    player_Score = addSaturating(player_Score, matchScore);
    // The division drops the remainder: a match score of 259 moves position 16785 to 16760, and a
    // score below 10 leaves it where it was.
    player_Position = addSaturating(player_Position, -(matchScore / 10));
    // An equal score does not take the row. When the row is taken, position 10 replaces the drop
    // just worked out.
    if (player_Score > leadboardScore_Position_10) {
        leadboardScore_Position_10 = player_Score;
        player_Position = 10;
        leadboardName_Position_10 = player_Name;
    }
    saveData();
}

// Returns the member itself, so assigning to the result changes the saved state in memory;
// saveData must still follow. body must be 1 to 6: the assert is absent from builds with NDEBUG,
// and the index is not checked otherwise.
int& DateSave::tankBaseLevel(int body) {
    // The order is the numbering: body 1 is entry 0. The pointers stay valid because static
    // members never move.
    static int* const levels[kBodyCount] = {&tankBase_1_Level, &tankBase_2_Level,
                                            &tankBase_3_Level, &tankBase_4_Level,
                                            &tankBase_5_Level, &tankBase_6_Level};
    assert(body >= 1 && body <= kBodyCount);
    return *levels[body - 1];
}

int& DateSave::tankBaseState(int body) {
    static int* const states[kBodyCount] = {&tankBase_1_State, &tankBase_2_State,
                                            &tankBase_3_State, &tankBase_4_State,
                                            &tankBase_5_State, &tankBase_6_State};
    assert(body >= 1 && body <= kBodyCount);
    return *states[body - 1];
}

// Takes the row number as shown in the member names, 1 to 10, and gives a reference that
// driftLeaderboardAtMatchStart writes through.
int& DateSave::leadboardScore(int position) {
    static int* const scores[kLeaderboardRows] = {
        &leadboardScore_Position_1, &leadboardScore_Position_2, &leadboardScore_Position_3,
        &leadboardScore_Position_4, &leadboardScore_Position_5, &leadboardScore_Position_6,
        &leadboardScore_Position_7, &leadboardScore_Position_8, &leadboardScore_Position_9,
        &leadboardScore_Position_10};
    assert(position >= 1 && position <= kLeaderboardRows);
    return *scores[position - 1];
}

// The reference stays valid for the whole run, but a c_str() taken from it may not outlive the
// next getData, which assigns the string anew.
std::string& DateSave::leadboardName(int position) {
    static std::string* const names[kLeaderboardRows] = {
        &leadboardName_Position_1, &leadboardName_Position_2, &leadboardName_Position_3,
        &leadboardName_Position_4, &leadboardName_Position_5, &leadboardName_Position_6,
        &leadboardName_Position_7, &leadboardName_Position_8, &leadboardName_Position_9,
        &leadboardName_Position_10};
    assert(position >= 1 && position <= kLeaderboardRows);
    return *names[position - 1];
}
