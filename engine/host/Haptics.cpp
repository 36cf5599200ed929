/*
 * Forwards vibration pulses to one shared backend, creating a recording one when none is set.
 */
#include "engine/host/Haptics.h"

#include <algorithm>

namespace engine {

Haptics& Haptics::instance() {
    static Haptics haptics;
    return haptics;
}

void Haptics::setBackend(std::unique_ptr<HapticsBackend> backend) {
    // Destroys the previous backend, so references from backend() end here.
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingHaptics>();
}

HapticsBackend& Haptics::backend() {
    if (!backend_)
        backend_ = std::make_unique<RecordingHaptics>();
    return *backend_;
}

void Haptics::pulse(int milliseconds, float strength) {
    if (milliseconds <= 0)
        return;
    // Strength 1.5 goes out as 1, -0.2 as 0.
    backend().pulse(milliseconds, std::clamp(strength, 0.f, 1.f));
}

} // namespace engine
