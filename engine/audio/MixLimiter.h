// The last stage of the sound mix: a fixed headroom gain, then a peak limiter that keeps every
// sample below full scale.
//
// Several shots and explosions at full gain add up to far more than full scale. The mix is
// therefore summed in floating point (where sums do not clip), scaled by `headroom`, and each
// frame whose loudest channel would still pass `ceiling` is turned down just enough to meet it.
// The reduction applies to all channels alike (the stereo image stays put) and recovers over
// `releaseSeconds`, so a burst is heard as one loud moment, not as distortion. Quiet passages
// pass with only the headroom gain applied.
#pragma once

#include <cstddef>

namespace engine {

class MixLimiter {
public:
    struct Settings {
        float headroom = 0.5f; // about -6 dB: two full-scale sounds together just reach the top
        float ceiling = 0.95f; // about -0.45 dBFS, so resampling after the mix has room too
        float releaseSeconds = 0.12f;
    };

    MixLimiter(int sampleRate, int channels, Settings settings);
    MixLimiter(int sampleRate, int channels) : MixLimiter(sampleRate, channels, Settings{}) {}

    // Processes `frames` interleaved frames in place. A non-finite sample (which no mix should
    // produce) becomes silence rather than poisoning the gain for good.
    void process(float* samples, size_t frames);

    int channels() const { return channels_; }
    // The gain reduction applied to the last frame (1: none).
    float reduction() const { return gain_; }

private:
    int channels_;
    Settings settings_;
    float release_; // share of the distance to no reduction recovered per frame
    float gain_ = 1.f;
};

} // namespace engine
