// The options panel: the two volumes, the shake switch, left-handed sticks, vibration, the
// colour markings and the pause on focus loss, over whatever page opened it (the front page's
// gear button, the battle's pause panel). Every change is saved at once and takes effect at once.
//
// Touch and mouse press its buttons; a keyboard or gamepad moves a frame from row to row
// (UP/DOWN), steps a volume or flips a switch (LEFT/RIGHT, ACTIVATE) and closes it (BACK, or
// ACTIVATE on the close button). The panel covers the screen with a shade that takes the touches
// meant for what lies behind it. One panel is open at a time.
#pragma once

#include "engine/core/Button.h"
#include "engine/core/Label.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

#include <array>
#include <functional>

class OptionsPanel : public engine::Node {
public:
    enum class Row { HUM, EFFECTS, SHAKE, LEFT_HANDED, VIBRATION, MARKINGS, FOCUS_PAUSE, CLOSE };
    static constexpr int kRowCount = 8;
    enum class MenuKey { UP, DOWN, LEFT, RIGHT, ACTIVATE, BACK };

    // Opens a panel on `parent` at z-order `z` unless one is open already (then that one is
    // returned). `onChange` runs after every change, `onClose` once the panel is gone.
    static OptionsPanel* open(engine::Node* parent, int z, std::function<void()> onChange = {},
                              std::function<void()> onClose = {});
    // The open panel, or null.
    static OptionsPanel* current();
    // What a key does on the open panel; false (nothing done) when none is open.
    static bool pressMenuKey(MenuKey key);

    bool pressKey(MenuKey key);
    void close();
    Row focusedRow() const { return focus_; }

    // The row's switch (SHAKE to FOCUS_PAUSE), step buttons (HUM, EFFECTS) and value label.
    engine::Button* switchOf(Row row) const { return switches_[size_t(row)]; }
    engine::Button* minusOf(Row row) const { return minus_[size_t(row)]; }
    engine::Button* plusOf(Row row) const { return plus_[size_t(row)]; }
    engine::Label* valueOf(Row row) const { return values_[size_t(row)]; }
    engine::Button* closeButton() const { return closeButton_; }

    OptionsPanel() = default;
    ~OptionsPanel() override;

private:
    void build();
    void addRow(Row row, const char* title);
    void addVolumeControls(Row row, float y);
    void addSwitch(Row row, float y);
    engine::Button* addButton(const char* image, engine::Vec2 at, std::function<void()> onTap);
    void stepVolume(Row row, int steps);
    void flip(Row row);
    void refresh();
    void changed();
    void moveFocus(int by);
    float rowY(Row row) const;

    engine::Sprite* panel_ = nullptr;
    engine::Sprite* focusFrame_ = nullptr;
    engine::Button* closeButton_ = nullptr;
    std::array<engine::Button*, kRowCount> switches_{};
    std::array<engine::Button*, kRowCount> minus_{};
    std::array<engine::Button*, kRowCount> plus_{};
    std::array<engine::Label*, kRowCount> values_{};
    Row focus_ = Row::HUM;
    std::function<void()> onChange_;
    std::function<void()> onClose_;
    bool closing_ = false;
};
