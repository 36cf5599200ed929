/*
 * Turns the saved sound and vibration options into calls on the engine's audio and haptics. Values
 * are read from DateSave at each call, so a changed volume is heard after the next applyVolumes().
 */
#include "game/app/GameOptions.h"

#include "engine/audio/Audio.h"
#include "engine/host/Haptics.h"
#include "game/state/DateSave.h"

#include <algorithm>

namespace gameoptions {

namespace {
constexpr float kHitStrength = 0.5f;
constexpr float kDestroyedStrength = 1.0f;

void pulseIfWanted(int milliseconds, float strength) {
    if (DateSave::isVibration)
        engine::Haptics::instance().pulse(milliseconds, strength);
}
} // namespace

float loudness(int percent) {
    // Clamped as an integer before the division: -5 gives 0, and anything above kVolumeMax gives
    // exactly 1.
    return float(std::clamp(percent, 0, DateSave::kVolumeMax)) / float(DateSave::kVolumeMax);
}

void applyVolumes() {
    engine::Audio& audio = engine::Audio::instance();
    audio.setMusicVolume(loudness(DateSave::musicVolume));
    audio.setEffectVolume(loudness(DateSave::effectVolume));
}

void pulseHeroHit() {
    pulseIfWanted(kHitPulseMs, kHitStrength);
}

void pulseHeroDestroyed() {
    pulseIfWanted(kDestroyedPulseMs, kDestroyedStrength);
}

} // namespace gameoptions
