#include "engine/audio/MixLimiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

MixLimiter::MixLimiter(int sampleRate, int channels, Settings settings)
    : channels_(std::max(1, channels)), settings_(settings) {
    const float frames = std::max(1.f, settings_.releaseSeconds * float(std::max(1, sampleRate)));
    release_ = 1.f - std::exp(-1.f / frames);
}

void MixLimiter::process(float* samples, size_t frames) {
    const auto channels = size_t(channels_);
    for (size_t f = 0; f < frames; ++f) {
        float* frame = samples + f * channels;
        float peak = 0.f;
        for (size_t c = 0; c < channels; ++c) {
            if (!std::isfinite(frame[c]))
                frame[c] = 0.f;
            frame[c] *= settings_.headroom;
            peak = std::max(peak, std::fabs(frame[c]));
        }
        // Down at once to what this frame needs, back up slowly; the gain never exceeds what the
        // frame allows, so no sample can pass the ceiling.
        const float allowed = peak > settings_.ceiling ? settings_.ceiling / peak : 1.f;
        gain_ = allowed < gain_ ? allowed : gain_ + (allowed - gain_) * release_;
        for (size_t c = 0; c < channels; ++c)
            frame[c] *= gain_;
    }
}

} // namespace engine
