// The desktop C library's rand(): an additive feedback generator over 31 words (r[i] = r[i-31] +
// r[i-3], seeded by a multiplicative congruential sequence and run 310 steps ahead). The browser's
// C library draws another sequence from the same seed, so the browser build links this one in its
// place (web/Random.cpp): a seeded match then plays the same in a browser as on the desktop.
#pragma once

#include <cstdint>

namespace web {

class DesktopRandom {
public:
    static constexpr int kMax = 2147483647; // RAND_MAX on both

    explicit DesktopRandom(unsigned seed = 1) { reseed(seed); }

    void reseed(unsigned seed) {
        if (seed == 0)
            seed = 1;
        int32_t word = int32_t(seed);
        state_[0] = word;
        for (int i = 1; i < kDegree; ++i) {
            // state[i] = 16807 * state[i - 1] % 2147483647, without overflowing 31 bits.
            const int64_t hi = word / 127773;
            const int64_t lo = word % 127773;
            word = int32_t(16807 * lo - 2836 * hi);
            if (word < 0)
                word += 2147483647;
            state_[i] = word;
        }
        front_ = kSeparation;
        rear_ = 0;
        for (int i = 0; i < 10 * kDegree; ++i)
            next();
    }

    int next() {
        const uint32_t value = uint32_t(state_[front_]) + uint32_t(state_[rear_]);
        state_[front_] = int32_t(value);
        if (++front_ >= kDegree) {
            front_ = 0;
            ++rear_;
        } else if (++rear_ >= kDegree) {
            rear_ = 0;
        }
        return int(value >> 1); // the lowest bit is the least random
    }

private:
    static constexpr int kDegree = 31;
    static constexpr int kSeparation = 3;
    int32_t state_[kDegree] = {};
    int front_ = kSeparation;
    int rear_ = 0;
};

} // namespace web
