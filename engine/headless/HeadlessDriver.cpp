/*
 * Runs the app without a window. The driver's constructor plugs a platform, view, audio and host
 * into the shared App, Audio and HostBridge instances, and its methods then pass frames and
 * touches on to App. That state is shared, so a second driver replaces what the first one
 * installed.
 */
#include "engine/headless/HeadlessDriver.h"

#include "engine/render/headless/HeadlessRenderer.h"

namespace engine {

HeadlessPlatform::HeadlessPlatform(const Size& frame)
    : frame_(frame), renderer_(std::make_unique<HeadlessRenderer>()) {}

// Defined here because destroying the unique_ptr needs the complete HeadlessRenderer, which the
// header only forward-declares.
HeadlessPlatform::~HeadlessPlatform() = default;

RenderContext& HeadlessPlatform::renderer() {
    return *renderer_;
}

HeadlessDriver::HeadlessDriver(const Size& frame, std::time_t startTime) : startTime_(startTime) {
    App& app = App::instance();
    app.reset();
    platform_ = std::make_unique<HeadlessPlatform>(frame);
    app.setPlatform(platform_.get());
    app.setView(View::createWithRect("headless", Rect(0, 0, frame.width, frame.height)));
    app.setDesignResolutionSize(960, 640, ResolutionPolicy::FIXED_HEIGHT);

    auto audio = std::make_unique<RecordingAudio>();
    // The raw pointer is taken first, since the move below empties the unique_ptr.
    audio_ = audio.get();
    Audio::instance().setBackend(std::move(audio));
    auto host = std::make_unique<DesktopHost>();
    host_ = host.get();
    HostBridge::instance().setBackend(std::move(host));

    // Seeded runs replay exactly: "now" follows the frame count, 30 frames to the second.
    const std::time_t start = startTime_;
    // Integer division gives whole seconds: 89 total frames read as start + 2, 90 as start + 3.
    // Capturing a copy of the start time keeps the clock from referring to this driver.
    app.setClock([start] {
        return start + static_cast<std::time_t>(App::instance().getTotalFrames() / 30);
    });
}

HeadlessDriver::~HeadlessDriver() {
    // The scene graph goes before the platform its renderer belongs to.
    App::instance().reset();
}

void HeadlessDriver::step(int frames) {
    for (int i = 0; i < frames; ++i)
        App::instance().frame();
}

void HeadlessDriver::touchBegan(int id, const Vec2& p) {
    App::instance().getTouchDispatcher().touchesBegan({{id, p}});
}
void HeadlessDriver::touchMoved(int id, const Vec2& p) {
    App::instance().getTouchDispatcher().touchesMoved({{id, p}});
}
void HeadlessDriver::touchEnded(int id, const Vec2& p) {
    App::instance().getTouchDispatcher().touchesEnded({{id, p}});
}
void HeadlessDriver::touchCancelled(int id, const Vec2& p) {
    App::instance().getTouchDispatcher().touchesCancelled({{id, p}});
}

void HeadlessDriver::tap(const Vec2& p, int id) {
    touchBegan(id, p);
    touchEnded(id, p);
}

} // namespace engine
