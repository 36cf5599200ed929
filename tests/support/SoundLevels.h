// Levels of a captured mix (interleaved samples scaled to -1..1): how many samples reached full
// scale, the peak, the overall loudness and the loudest short stretch. Shared by the mixer's
// tests and the whole-match sound benchmark.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace testsupport {

struct SoundLevels {
    size_t samples = 0;
    size_t clipped = 0; // at or past full scale: what a sound card plays flattened
    double peak = 0;
    double rms = 0;
    double loudestWindowRms = 0; // over the loudest `window` samples, aligned to whole windows

    static double dbfs(double level) { return level > 0 ? 20 * std::log10(level) : -INFINITY; }
};

// `window` counts samples (frames times channels): 100 ms of 44.1 kHz stereo is 8820.
inline SoundLevels measureSound(const std::vector<float>& mix, size_t window = 8820) {
    SoundLevels levels;
    levels.samples = mix.size();
    double sum = 0, windowSum = 0, loudest = 0;
    for (size_t i = 0; i < mix.size(); ++i) {
        const double v = mix[i];
        levels.clipped += std::fabs(v) >= 1.0 ? 1 : 0;
        levels.peak = std::max(levels.peak, std::fabs(v));
        sum += v * v;
        windowSum += v * v;
        if ((i + 1) % window == 0) {
            loudest = std::max(loudest, windowSum);
            windowSum = 0;
        }
    }
    if (!mix.empty())
        levels.rms = std::sqrt(sum / double(mix.size()));
    levels.loudestWindowRms = std::sqrt(loudest / double(window));
    return levels;
}

} // namespace testsupport
