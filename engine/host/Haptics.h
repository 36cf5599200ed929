// Short vibrations: a phone's vibration motor, a gamepad's rumble. The shell installs a backend
// for what its device has; without one (headless, tests) pulses are recorded and nothing shakes.
// A device that cannot vibrate simply does nothing.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    // One pulse of `milliseconds` at `strength` 0..1; a pulse replaces one still running.
    virtual void pulse(int milliseconds, float strength) = 0;
};

class Haptics {
public:
    static Haptics& instance();
    // Takes ownership; null installs the recording backend.
    void setBackend(std::unique_ptr<HapticsBackend> backend);
    HapticsBackend& backend();
    void pulse(int milliseconds, float strength);

private:
    std::unique_ptr<HapticsBackend> backend_;
};

// Hands every pulse to a function: a shell's motors (gamepads, the browser's vibration).
class CallbackHaptics : public HapticsBackend {
public:
    explicit CallbackHaptics(std::function<void(int, float)> pulse) : pulse_(std::move(pulse)) {}
    void pulse(int milliseconds, float strength) override { pulse_(milliseconds, strength); }

private:
    std::function<void(int, float)> pulse_;
};

// Keeps every pulse asked of it, for tests.
class RecordingHaptics : public HapticsBackend {
public:
    struct Pulse {
        int milliseconds;
        float strength;
    };
    void pulse(int milliseconds, float strength) override {
        pulses_.push_back({milliseconds, strength});
    }
    const std::vector<Pulse>& pulses() const { return pulses_; }
    void clear() { pulses_.clear(); }

private:
    std::vector<Pulse> pulses_;
};

} // namespace engine
