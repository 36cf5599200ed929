// The player's options (saved in DateSave) put into effect: the two volumes on the engine's
// audio, and the vibration pulses. The shake switch, the sticks and the markings are read where
// they act (the shake, the battle's set-up, the tanks and rows that carry markings).
#pragma once

namespace gameoptions {

// A saved volume as the engine's 0..1 loudness; a stored value outside 0..100 % is clamped.
float loudness(int percent);
// Both volumes from DateSave onto the engine's audio. Muting (--mute, the page's mute, M) is
// the audio's own and is left as it is.
void applyVolumes();

// How long the hero's pulses last.
constexpr int kHitPulseMs = 60;
constexpr int kDestroyedPulseMs = 400;
// A pulse of the hero's, when the player wants vibration.
void pulseHeroHit();
void pulseHeroDestroyed();

} // namespace gameoptions
