// The player's options back at their first-run values, for fixtures that leave a test: the
// options are process-wide, and a test that turned one off must not turn it off for the next.
#pragma once

#include "engine/audio/Audio.h"
#include "game/state/DateSave.h"

namespace testsupport {

inline void restoreDefaultOptions() {
    DateSave::musicVolume = DateSave::kVolumeMax;
    DateSave::effectVolume = DateSave::kVolumeMax;
    DateSave::isScreenShake = true;
    DateSave::isLeftHanded = false;
    DateSave::isVibration = false;
    DateSave::isColorMarks = false;
    DateSave::isPauseOnFocusLoss = false;
    engine::Audio::instance().setMusicVolume(1.f);
    engine::Audio::instance().setEffectVolume(1.f);
}

} // namespace testsupport
