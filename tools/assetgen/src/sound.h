// The game's sound effects, synthesised, and their MP3 encoding.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

std::vector<float> synthShot(int bodyType); // 1 to 6, each a different gun
std::vector<float> synthBulletHit();
std::vector<float> synthSmallExplosion();
std::vector<float> synthTankExplosion();
std::vector<float> synthStonePickup();
std::vector<float> synthRepair();
std::vector<float> synthLevelUp();
std::vector<float> synthCoins();
// One second of engine hum made of whole periods only (40 Hz and its multiples, a 10 Hz
// throb, noise filtered around the loop), so its end runs straight into its start.
std::vector<float> synthEngineLoop();

// Encodes mono 44.1 kHz samples as a constant-bit-rate MP3 with a LAME info frame, which
// tells gapless decoders the encoder delay and padding so a loop plays sample-exact.
bool writeMp3(const std::string& path, const std::vector<float>& samples);

} // namespace assetgen
