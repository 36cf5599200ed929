/*
 * Passes the shell's menu keys on to the options panel, translating them into the panel's own
 * enum.
 */
#include "game/app/MenuKeys.h"

#include "game/widgets/OptionsPanel.h"

namespace {
OptionsPanel::MenuKey panelKey(MenuKey key) {
    switch (key) {
    case MenuKey::UP:
        return OptionsPanel::MenuKey::UP;
    case MenuKey::DOWN:
        return OptionsPanel::MenuKey::DOWN;
    case MenuKey::LEFT:
        return OptionsPanel::MenuKey::LEFT;
    case MenuKey::RIGHT:
        return OptionsPanel::MenuKey::RIGHT;
    case MenuKey::ACTIVATE:
        return OptionsPanel::MenuKey::ACTIVATE;
    // BACK leaves the switch for the return below, so a value outside the enum also ends as BACK.
    case MenuKey::BACK:
        break;
    }
    return OptionsPanel::MenuKey::BACK;
}
} // namespace

bool pressMenuKey(MenuKey key) {
    return OptionsPanel::pressMenuKey(panelKey(key));
}

bool menuTakesKeys() {
    return OptionsPanel::current() != nullptr;
}
