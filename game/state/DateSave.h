// Everything that survives between runs: coins, the garage, the player's name and score, the
// ten leaderboard rows, the sound flags, the last play mode and the rating and rewarded-ad flags,
// then the player's options (volumes, shake, sticks, vibration, markings, focus pause). Also the
// bot name pool.
//
// Every value is a static member whose name is also its key in engine::Settings. Callers change a
// member and call saveData() at once; nothing is written implicitly. getData() overwrites every
// member from the store (an absent key gives its default; stored values are taken as they are,
// without range checks). The members belong to the main thread.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Value.h"

class DateSave {
public:
    DateSave() = delete;

    // Reads every key from the store, with its first-run default when absent.
    static void getData();
    // Writes all values (the game's 46, then the options) in their fixed order, then makes them
    // durable in one write.
    static void saveData();

    // One text entry holding the values' text forms joined by "|" (an empty list stores "").
    static void setValueVectorForKey(const std::vector<engine::Value>& values,
                                     const std::string& key);
    // The text entry cut at every "|"; the piece after the last separator is always returned,
    // so an absent or empty entry gives one empty value. There is no escaping.
    static std::vector<engine::Value> getValueVectorByKey(const std::string& key);

    // --- rules the garage and the battle apply ---
    // Only the body in use (tankBaseType) may be in state 2: any other body in state 2 becomes
    // owned (1). Then saves.
    static void normaliseBodyStates();
    // Right after a match's getData: every leaderboard score grows by 166 (in memory; the save
    // at the end of the match stores it).
    static void driftLeaderboardAtMatchStart();
    // The end-of-match banking, the same for home and retry: coins and score are added, the
    // position drops by score / 10, and a lifetime score above row 10 takes row 10. Then saves.
    static void bankMatch(int matchScore, int matchCoins);

    // --- indexed access to the numbered values (1-based, as in the keys) ---
    static int& tankBaseLevel(int body);
    static int& tankBaseState(int body);
    static int& leadboardScore(int position);
    static std::string& leadboardName(int position);

    static constexpr int kBodyCount = 6;
    static constexpr int kLeaderboardRows = 10;
    static constexpr int kNamePoolSize = 100;
    // The game's own values come first; the options follow them.
    static constexpr int kGameValueCount = 46;
    static constexpr int kOptionCount = 7;
    // Volumes are percentages, changed in steps of ten.
    static constexpr int kVolumeStep = 10;
    static constexpr int kVolumeMax = 100;

    // The bots' display names. The texts live for the whole process and never change, so a bot
    // may keep a plain pointer to its entry however often getData() runs.
    static const char* const namePool[kNamePoolSize];

    // --- the stored values, in their write order ---
    static bool isPlayEffect;
    static bool isPlayBMG;
    static bool isHasShowUserCare;
    static bool isShopRewardAdsOk;
    static int playTime;
    static int tankBaseType;
    static int tankTurretType;
    static int tankColorType;
    static int coinNumber;
    static int damonNumber;
    static int tankBase_1_Level;
    static int tankBase_2_Level;
    static int tankBase_3_Level;
    static int tankBase_4_Level;
    static int tankBase_5_Level;
    static int tankBase_6_Level;
    static int tankBase_1_State;
    static int tankBase_2_State;
    static int tankBase_3_State;
    static int tankBase_4_State;
    static int tankBase_5_State;
    static int tankBase_6_State;
    static int player_Score;
    static int player_Position;
    static int leadboardScore_Position_1;
    static int leadboardScore_Position_2;
    static int leadboardScore_Position_3;
    static int leadboardScore_Position_4;
    static int leadboardScore_Position_5;
    static int leadboardScore_Position_6;
    static int leadboardScore_Position_7;
    static int leadboardScore_Position_8;
    static int leadboardScore_Position_9;
    static int leadboardScore_Position_10;
    // Typed by the player: only ever an argument of "%s", never a format.
    static std::string player_Name;
    static std::string leadboardName_Position_1;
    static std::string leadboardName_Position_2;
    static std::string leadboardName_Position_3;
    static std::string leadboardName_Position_4;
    static std::string leadboardName_Position_5;
    static std::string leadboardName_Position_6;
    static std::string leadboardName_Position_7;
    static std::string leadboardName_Position_8;
    static std::string leadboardName_Position_9;
    static std::string leadboardName_Position_10;
    static int playModeChoosed;

    // --- the options panel's values; their defaults play exactly as the game without them ---
    // The looping engine hum and the sound effects, 0 to 100 %.
    static int musicVolume;
    static int effectVolume;
    // Hits jolt the battle's picture; off, it stays still (hits still flash and sound).
    static bool isScreenShake;
    // The drive stick on the right and the aim stick on the left.
    static bool isLeftHanded;
    // A pulse on the phone or gamepad when the hero is hit, a longer one when it is destroyed.
    static bool isVibration;
    // Each tank colour also carries a pattern, told apart without colour vision.
    static bool isColorMarks;
    // Losing focus in a battle opens the pause panel and holds the battle until the player
    // goes on.
    static bool isPauseOnFocusLoss;
};
