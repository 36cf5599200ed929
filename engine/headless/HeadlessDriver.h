// A small driver for tests and headless runs: brings the app up with a frame size and no
// window, steps frames, injects touches and the clock, and reads the running scene.
#pragma once

#include "engine/audio/Audio.h"
#include "engine/core/App.h"
#include "engine/core/Platform.h"
#include "engine/host/HostBridge.h"
#include "engine/render/RenderContext.h"

#include <ctime>
#include <memory>
#include <string>

namespace engine {

class HeadlessRenderer;

// No window: draws nothing, counts what would be drawn.
class HeadlessPlatform : public Platform {
public:
    explicit HeadlessPlatform(const Size& frame);
    ~HeadlessPlatform() override;
    RenderContext& renderer() override;
    Size frameSize() const override { return frame_; }
    void present() override {}
    bool drawsFrames() const override { return drawFrames_; }
    void setDrawsFrames(bool draw) { drawFrames_ = draw; }

private:
    Size frame_;
    std::unique_ptr<HeadlessRenderer> renderer_;
    bool drawFrames_ = true;
};

class HeadlessDriver {
public:
    // Resets the app, installs a headless platform of `frame` pixels, a view of that size with
    // the fixed-height 960 x 640 design resolution, the recording audio backend, the desktop host
    // and a clock that starts at `startTime` and advances with the frames (30 frames a second).
    // Search paths are left empty (the caller adds what it needs).
    explicit HeadlessDriver(const Size& frame = Size(960, 640), std::time_t startTime = 1000000);
    ~HeadlessDriver();

    void step(int frames = 1);
    // Touches in design points.
    void touchBegan(int id, const Vec2& p);
    void touchMoved(int id, const Vec2& p);
    void touchEnded(int id, const Vec2& p);
    void touchCancelled(int id, const Vec2& p);
    // Began then ended at the same point, no frame in between.
    void tap(const Vec2& p, int id = 0);

    Scene* runningScene() const { return App::instance().getRunningScene(); }
    RecordingAudio& audio() { return *audio_; }
    DesktopHost& host() { return *host_; }
    HeadlessPlatform& platform() { return *platform_; }

private:
    std::unique_ptr<HeadlessPlatform> platform_;
    RecordingAudio* audio_ = nullptr; // owned by Audio
    DesktopHost* host_ = nullptr;     // owned by HostBridge
    std::time_t startTime_;
};

} // namespace engine
