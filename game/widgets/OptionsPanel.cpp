/*
 * Builds the panel from code and edits the saved settings in place through pointers to DateSave's
 * static fields. Buttons and keys meet in stepVolume() and flip(), which change a value and pass
 * through changed() to save, apply, redraw and notify. What a row is follows from volumeOf() and
 * flagOf(): the one that returns a pointer decides its controls, its drawing and its reaction to
 * keys. gOpenPanel is shared by the static methods and keeps the panel single; open() sets it,
 * close() and the destructor clear it.
 */
#include "game/widgets/OptionsPanel.h"

#include "engine/audio/Audio.h"
#include "engine/core/App.h"
#include "engine/core/Format.h"
#include "game/app/GameOptions.h"
#include "game/state/DateSave.h"

#include <algorithm>

using namespace engine;

namespace {
constexpr const char* kFont = "font/font.ttf";
constexpr float kTitleSize = 24.f;
constexpr float kValueSize = 24.f;
// In the panel's own points (620 x 560): the rows below the title band, 62 apart.
constexpr float kFirstRowFromTop = 104.f;
constexpr float kRowPitch = 62.f;
constexpr float kRowCentreX = 306.f;
constexpr float kTitleX = 50.f;
constexpr float kSwitchX = 520.f;
constexpr float kMinusX = 405.f;
constexpr float kValueX = 480.f;
constexpr float kPlusX = 555.f;
constexpr float kCloseScale = 0.5f;
// Side in points that the shade image is taken to have; build() divides by it to stretch the image
// over the screen.
constexpr float kShadeSide = 8.f;
constexpr float kHumPreviewGain = 1.f;
constexpr const char* kEffectPreview = "sound/bullet_hit.mp3";
constexpr const char* kHumPreview = "sound/EngineMini_sn.mp3";

// Does not own the panel: the parent node keeps it alive, so the destructor has to clear this
// pointer.
OptionsPanel* gOpenPanel = nullptr;

// Null marks a row that is not a volume, and callers use that as the test. CLOSE gets null here
// and from flagOf().
int* volumeOf(OptionsPanel::Row row) {
    switch (row) {
    case OptionsPanel::Row::HUM:
        return &DateSave::musicVolume;
    case OptionsPanel::Row::EFFECTS:
        return &DateSave::effectVolume;
    default:
        return nullptr;
    }
}

bool* flagOf(OptionsPanel::Row row) {
    switch (row) {
    case OptionsPanel::Row::SHAKE:
        return &DateSave::isScreenShake;
    case OptionsPanel::Row::LEFT_HANDED:
        return &DateSave::isLeftHanded;
    case OptionsPanel::Row::VIBRATION:
        return &DateSave::isVibration;
    case OptionsPanel::Row::MARKINGS:
        return &DateSave::isColorMarks;
    case OptionsPanel::Row::FOCUS_PAUSE:
        return &DateSave::isPauseOnFocusLoss;
    default:
        return nullptr;
    }
}

Label* panelText(const std::string& text, float size) {
    return Label::createWithTTF(text, kFont, size, [](Label& styled) {
        styled.enableOutline(Color4B(20, 24, 30, 255), 2);
        styled.setTextColor(Color4B(255, 255, 255, 255));
    });
}

// A stored volume off the 10 % grid (or out of range) lands on it at the first step.
int steppedVolume(int percent, int steps) {
    // The division drops the remainder, so with a step of 10 a stored 47 counts as 4 steps: one up
    // gives 50, one down gives 30.
    const int onGrid = std::clamp(percent, 0, DateSave::kVolumeMax) / DateSave::kVolumeStep;
    // Clamping after the step also lets a caller pass a hugely negative count to reach 0, as
    // pressKey() does to wrap round.
    return std::clamp((onGrid + steps) * DateSave::kVolumeStep, 0, DateSave::kVolumeMax);
}

// Reached from stepVolume() alone, after its volume check, so the else branch means HUM.
void previewVolume(OptionsPanel::Row row) {
    Audio& audio = Audio::instance();
    if (row == OptionsPanel::Row::EFFECTS)
        audio.playEffect(kEffectPreview);
    else
        audio.playAtMusicVolume(kHumPreview, kHumPreviewGain);
}
} // namespace

OptionsPanel* OptionsPanel::open(Node* parent, int z, std::function<void()> onChange,
                                 std::function<void()> onClose) {
    // The callbacks passed to this call are dropped when a panel is already open; that panel keeps
    // its own.
    if (gOpenPanel)
        return gOpenPanel;
    if (!parent)
        return nullptr;
    auto* panel = createAutoreleased<OptionsPanel>();
    panel->onChange_ = std::move(onChange);
    panel->onClose_ = std::move(onClose);
    panel->build();
    parent->addChild(panel, z);
    gOpenPanel = panel;
    return panel;
}

OptionsPanel* OptionsPanel::current() {
    return gOpenPanel;
}

bool OptionsPanel::pressMenuKey(MenuKey key) {
    return gOpenPanel && gOpenPanel->pressKey(key);
}

OptionsPanel::~OptionsPanel() {
    // Covers a panel destroyed along with its parent, without close(); onClose does not run then.
    // The comparison matters because after close() a newer panel may already be registered here.
    if (gOpenPanel == this)
        gOpenPanel = nullptr;
}

void OptionsPanel::build() {
    const Size visible = App::instance().getVisibleSize();
    // The shade is a button as big as the screen: it takes every touch that begins off the
    // panel's own buttons, so nothing behind the panel is pressed or steered through it.
    Button* shade = Button::create("options_shade.png");
    shade->setPosition(0.5f * visible.width, 0.5f * visible.height);
    // The extra 1 makes the shade overlap the screen edges: 800 points wide gives a scale of 101,
    // or 808 points, 4 over on either side.
    shade->setScale(visible.width / kShadeSide + 1.f, visible.height / kShadeSide + 1.f);
    addChild(shade, 0);

    panel_ = Sprite::create("options_bg.png");
    panel_->setPosition(0.5f * visible.width, 0.5f * visible.height);
    addChild(panel_, 1);

    const Size size = panel_->getContentSize();
    closeButton_ =
        addButton("btn_exit.png", Vec2(size.width - 40.f, size.height - 38.f), [this] { close(); });
    closeButton_->setScale(kCloseScale);

    addRow(Row::HUM, "ENGINE HUM");
    addRow(Row::EFFECTS, "SOUND EFFECTS");
    addRow(Row::SHAKE, "SCREEN SHAKE");
    addRow(Row::LEFT_HANDED, "LEFT-HANDED STICKS");
    addRow(Row::VIBRATION, "VIBRATION");
    addRow(Row::MARKINGS, "COLOUR MARKINGS");
    addRow(Row::FOCUS_PAUSE, "PAUSE WHEN OUT OF FOCUS");

    focusFrame_ = Sprite::create("option_focus.png");
    panel_->addChild(focusFrame_, 5);
    // Has to come last: it writes to the labels, switches and focus frame created above, and gives
    // them their first real contents.
    refresh();
}

// The enum value is the row's index from the top, so reordering Row moves the rows. In a panel 560
// high HUM sits at 456 and FOCUS_PAUSE, index 6, at 84.
float OptionsPanel::rowY(Row row) const {
    return panel_->getContentSize().height - kFirstRowFromTop - kRowPitch * float(int(row));
}

void OptionsPanel::addRow(Row row, const char* title) {
    const float y = rowY(row);
    auto* strip = Sprite::create("option_row.png");
    strip->setPosition(kRowCentreX, y);
    panel_->addChild(strip, 0);
    Label* label = panelText(title, kTitleSize);
    // Anchored at the left middle, so titles of different lengths start at the same x.
    label->setAnchorPoint(Vec2(0.f, 0.5f));
    label->setPosition(kTitleX, y);
    panel_->addChild(label, 1);
    if (volumeOf(row))
        addVolumeControls(row, y);
    else
        addSwitch(row, y);
}

void OptionsPanel::addVolumeControls(Row row, float y) {
    // The arrays are indexed by row; slots of rows without such a control stay null, and so do the
    // accessors' results.
    minus_[size_t(row)] =
        addButton("btn_option_minus.png", Vec2(kMinusX, y), [this, row] { stepVolume(row, -1); });
    plus_[size_t(row)] =
        addButton("btn_option_plus.png", Vec2(kPlusX, y), [this, row] { stepVolume(row, 1); });
    Label* value = panelText("", kValueSize);
    value->setPosition(kValueX, y);
    panel_->addChild(value, 1);
    values_[size_t(row)] = value;
}

void OptionsPanel::addSwitch(Row row, float y) {
    // The off image is a placeholder until refresh() loads the one matching the stored flag.
    switches_[size_t(row)] =
        addButton("btn_option_off.png", Vec2(kSwitchX, y), [this, row] { flip(row); });
}

// Positions are in the panel sprite's points, and panel_ must exist already. The action runs when
// a touch ends on the button, not when it begins.
Button* OptionsPanel::addButton(const char* image, Vec2 at, std::function<void()> onTap) {
    Button* button = Button::create(image);
    button->setPosition(at);
    button->addTouchEventListener([onTap = std::move(onTap)](Ref*, TouchEventType type) {
        if (type == TouchEventType::ENDED)
            onTap();
    });
    panel_->addChild(button, 2);
    return button;
}

void OptionsPanel::stepVolume(Row row, int steps) {
    int* volume = volumeOf(row);
    if (!volume)
        return;
    // The frame follows a tapped control too, so the keyboard or gamepad carries on from the row
    // last used.
    focus_ = row;
    *volume = steppedVolume(*volume, steps);
    changed();
    // Played after changed(), so applyVolumes() has already run with the new value.
    previewVolume(row);
}

void OptionsPanel::flip(Row row) {
    bool* flag = flagOf(row);
    if (!flag)
        return;
    focus_ = row;
    *flag = !*flag;
    changed();
}

// The callback comes last, so whoever opened the panel finds the setting saved, applied and drawn.
void OptionsPanel::changed() {
    DateSave::saveData();
    gameoptions::applyVolumes();
    refresh();
    if (onChange_)
        onChange_();
}

void OptionsPanel::refresh() {
    for (int i = 0; i < kRowCount; ++i) {
        const Row row = Row(i);
        // Clamps the shown number without touching the stored one, which is corrected at the next
        // step.
        if (const int* volume = volumeOf(row))
            values_[size_t(i)]->setString(
                format("%d %%", std::clamp(*volume, 0, DateSave::kVolumeMax)));
        if (const bool* flag = flagOf(row))
            switches_[size_t(i)]->loadTextureNormal(*flag ? "btn_option_on.png"
                                                          : "btn_option_off.png");
    }
    if (focus_ == Row::CLOSE) {
        // The frame shrinks to ring the close button.
        const Size frame = focusFrame_->getContentSize();
        // Button and frame are both children of panel_, so the box and position can be used for
        // the frame unconverted. The 12 added points leave 6 on each side: a box 40 wide gets a
        // frame 52 wide.
        const Rect box = closeButton_->getBoundingBox();
        focusFrame_->setScale((box.size.width + 12.f) / frame.width,
                              (box.size.height + 12.f) / frame.height);
        focusFrame_->setPosition(closeButton_->getPosition());
    } else {
        // Undoes the shrinking left over from a visit to the close button.
        focusFrame_->setScale(1.f);
        focusFrame_->setPosition(kRowCentreX, rowY(focus_));
    }
}

void OptionsPanel::moveFocus(int by) {
    // The remainder of a negative number is negative in C++, hence the added kRowCount. Up from
    // HUM gives -1, then 7, which is CLOSE; down from CLOSE gives 8, then 0, which is HUM.
    focus_ = Row(((int(focus_) + by) % kRowCount + kRowCount) % kRowCount);
    refresh();
}

// While the panel is open the result is true even for a key that changes nothing, such as LEFT on
// the close button, so the caller can treat the key as used.
bool OptionsPanel::pressKey(MenuKey key) {
    if (closing_)
        return false;
    switch (key) {
    case MenuKey::UP:
        moveFocus(-1);
        break;
    case MenuKey::DOWN:
        moveFocus(1);
        break;
    case MenuKey::LEFT:
    case MenuKey::RIGHT:
        // LEFT and RIGHT both toggle a switch; neither sets a particular state.
        if (volumeOf(focus_))
            stepVolume(focus_, key == MenuKey::LEFT ? -1 : 1);
        else if (flagOf(focus_))
            flip(focus_);
        break;
    case MenuKey::ACTIVATE:
        if (focus_ == Row::CLOSE)
            close();
        else if (volumeOf(focus_))
            // One button walks the whole range: up in steps, then round to silence.
            stepVolume(focus_,
                       *volumeOf(focus_) >= DateSave::kVolumeMax ? -DateSave::kVolumeMax : 1);
        else
            flip(focus_);
        break;
    case MenuKey::BACK:
        close();
        break;
    }
    return true;
}

void OptionsPanel::close() {
    if (closing_)
        return;
    closing_ = true;
    // Leaving the parent may drop the last reference; this one keeps the object alive until the
    // function returns.
    RefPtr<OptionsPanel> self(this);
    if (gOpenPanel == this)
        gOpenPanel = nullptr;
    // Taken out of the member and run last, with gOpenPanel already cleared, so the callback may
    // open a new panel.
    std::function<void()> onClose = std::move(onClose_);
    removeFromParent();
    if (onClose)
        onClose();
}
