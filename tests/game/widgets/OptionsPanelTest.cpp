// The options panel as a player meets it: from the front page's gear, by touch and by keys.
#include "tests/game/frontend/FrontPageFixture.h"

#include "engine/audio/Audio.h"
#include "game/objects/TankObject.h"
#include "game/widgets/ColourMarks.h"
#include "game/widgets/OptionsPanel.h"

#include <gtest/gtest.h>

using Row = OptionsPanel::Row;
using Key = OptionsPanel::MenuKey;

namespace {
// Members are initialised in declaration order, so the front page is built before the constructor
// body taps its gear button. The panel is looked up after a step and is null if nothing opened, so
// each test asserts it first.
struct OpenPanel {
    FrontPageFixture front;
    FirstPage* page = front.build();
    OptionsPanel* panel = nullptr;
    OpenPanel() {
        front.tap(page->optionsButton);
        front.step();
        panel = OptionsPanel::current();
    }
    int effectsPlayed() {
        int n = 0;
        for (const auto& e : front.driver().audio().events())
            n += e.kind == engine::RecordingAudio::Event::EFFECT;
        return n;
    }
};
} // namespace

// The options are statics of DateSave, so plain bool pointers reach them without an instance. A
// tap has to show in three places: the static, the value stored under the key, and the switch's
// picture. For SHAKE that means true to false, false stored, and the on picture swapped for the
// off one.
TEST(OptionsPanel, EverySwitchFlipsItsOptionAndSavesIt) {
    struct Case {
        Row row;
        bool* member;
        const char* key;
        bool byDefault;
    } cases[] = {
        {Row::SHAKE, &DateSave::isScreenShake, "isScreenShake", true},
        {Row::LEFT_HANDED, &DateSave::isLeftHanded, "isLeftHanded", false},
        {Row::VIBRATION, &DateSave::isVibration, "isVibration", false},
        {Row::MARKINGS, &DateSave::isColorMarks, "isColorMarks", false},
        {Row::FOCUS_PAUSE, &DateSave::isPauseOnFocusLoss, "isPauseOnFocusLoss", false},
    };
    OpenPanel open;
    ASSERT_NE(open.panel, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(*c.member, c.byDefault);
        EXPECT_TRUE(FrontPageFixture::shows(
            open.panel->switchOf(c.row), c.byDefault ? "btn_option_on.png" : "btn_option_off.png"));
        open.front.tap(open.panel->switchOf(c.row));
        EXPECT_EQ(*c.member, !c.byDefault);
        EXPECT_EQ(FrontPageFixture::storedBool(c.key), !c.byDefault);
        EXPECT_TRUE(FrontPageFixture::shows(
            open.panel->switchOf(c.row), c.byDefault ? "btn_option_off.png" : "btn_option_on.png"));
    }
}

// The options hold whole percents while the audio takes a fraction, so 70 must arrive there as
// 0.7.
TEST(OptionsPanel, VolumesStepByTenWithinTheirRangeAndAreHeardAtOnce) {
    OpenPanel open;
    ASSERT_NE(open.panel, nullptr);
    engine::Audio& audio = engine::Audio::instance();
    EXPECT_EQ(open.panel->valueOf(Row::EFFECTS)->getString(), "100 %");
    // The volume is already 100, so this plus must change nothing. If it counted up to 110, the
    // three minus taps below would end at 80 instead of 70.
    open.front.tap(open.panel->plusOf(Row::EFFECTS));
    EXPECT_EQ(DateSave::effectVolume, 100);
    for (int i = 0; i < 3; ++i)
        open.front.tap(open.panel->minusOf(Row::EFFECTS));
    EXPECT_EQ(DateSave::effectVolume, 70);
    EXPECT_EQ(FrontPageFixture::storedInt("effectVolume"), 70);
    EXPECT_FLOAT_EQ(audio.effectVolume(), 0.7f);
    EXPECT_EQ(open.panel->valueOf(Row::EFFECTS)->getString(), "70 %");

    // Ten taps bring 100 down to 0 and the last two must be held there. The plus afterwards then
    // gives 10; a value that had run on to -20 would give -10.
    for (int i = 0; i < 12; ++i)
        open.front.tap(open.panel->minusOf(Row::HUM));
    EXPECT_EQ(DateSave::musicVolume, 0);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.f);
    EXPECT_FLOAT_EQ(open.front.driver().audio().musicVolume(), 0.f);
    open.front.tap(open.panel->plusOf(Row::HUM));
    EXPECT_EQ(DateSave::musicVolume, 10);
    EXPECT_FLOAT_EQ(open.front.driver().audio().musicVolume(), 0.1f);
}

TEST(OptionsPanel, KeysWalkTheRowsAdjustAndClose) {
    OpenPanel open;
    ASSERT_NE(open.panel, nullptr);
    EXPECT_EQ(open.panel->focusedRow(), Row::HUM);
    // HUM is a volume row, so Left acts as its minus button and 100 becomes 90. The true result
    // says that the panel took the key.
    EXPECT_TRUE(OptionsPanel::pressMenuKey(Key::LEFT));
    EXPECT_EQ(DateSave::musicVolume, 90);
    EXPECT_TRUE(OptionsPanel::pressMenuKey(Key::UP)); // wraps round to the close button
    EXPECT_EQ(open.panel->focusedRow(), Row::CLOSE);
    // Down wraps as well: from CLOSE the three presses reach HUM, EFFECTS and then SHAKE.
    for (int i = 0; i < 3; ++i)
        OptionsPanel::pressMenuKey(Key::DOWN);
    EXPECT_EQ(open.panel->focusedRow(), Row::SHAKE);
    OptionsPanel::pressMenuKey(Key::ACTIVATE);
    EXPECT_FALSE(DateSave::isScreenShake);
    OptionsPanel::pressMenuKey(Key::RIGHT);
    EXPECT_TRUE(DateSave::isScreenShake);
    OptionsPanel::pressMenuKey(Key::BACK);
    EXPECT_EQ(OptionsPanel::current(), nullptr);
    EXPECT_FALSE(OptionsPanel::pressMenuKey(Key::DOWN)) << "no panel: the key is the shell's";
}

TEST(OptionsPanel, TheCloseButtonClosesAndTheShadeKeepsTouchesFromThePage) {
    OpenPanel open;
    ASSERT_NE(open.panel, nullptr);
    // The RANK button lies under the shade: a tap there opens no leaderboard.
    open.front.tap(open.page->leaderboardButton);
    open.front.step();
    EXPECT_FALSE(open.page->isLeaderboardOpen);
    open.front.tap(open.panel->closeButton());
    open.front.step();
    EXPECT_EQ(OptionsPanel::current(), nullptr);
    // The same button is tapped again with the panel gone. That it now opens the leaderboard shows
    // the first tap was stopped by the shade and did not simply miss.
    open.front.tap(open.page->leaderboardButton);
    open.front.step();
    EXPECT_TRUE(open.page->isLeaderboardOpen);
}

TEST(OptionsPanel, MarkingsAppearOnTheColourDotsAndTheTankOnShow) {
    OpenPanel open;
    ASSERT_NE(open.panel, nullptr);
    // The buttons are collected before the switch is tapped and looked at again afterwards, so the
    // marks must go onto the dots already on the page, not onto a rebuilt set.
    engine::Button* dots[4] = {open.page->colorButton1, open.page->colorButton2,
                               open.page->colorButton3, open.page->colorButton4};
    for (engine::Button* dot : dots)
        EXPECT_EQ(colourmarks::markOf(dot), nullptr);
    open.front.tap(open.panel->switchOf(Row::MARKINGS));
    for (engine::Button* dot : dots)
        EXPECT_NE(colourmarks::markOf(dot), nullptr);
    EXPECT_NE(colourmarks::markOf(tankInFirst->turretSprite), nullptr);
}
