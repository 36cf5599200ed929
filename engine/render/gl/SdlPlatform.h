// The desktop platform: an SDL2 window with a GLES 2.0 context and the batched GL renderer.
// With SDL_VIDEODRIVER=offscreen the same code runs without a display (Mesa's llvmpipe).
//
// Input: the mouse is one finger (id 0 while the left button is held); a touch screen's fingers
// are fingers (small ids from 1 up). Positions go through App::frameToPoints to the app's touch
// dispatcher. Minimising or hiding the window (a browser tab put away) or losing focus calls
// onBackground; restoring, showing or regaining focus calls onForeground (the application stops and
// starts its animation loop there).
#pragma once

#include "engine/core/Platform.h"
#include "engine/core/Touch.h"
#include "engine/core/Types.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace engine {

class RenderContext;

namespace gl {
class GlRenderer;
}

class SdlPlatform : public engine::Platform {
public:
    struct Options {
        std::string title = "Vorlaskade";
        // The window's class on X11 and its app id on Wayland: what the desktop matches to the
        // program's desktop entry. Empty: SDL's default (the executable's name). The
        // environment's SDL_VIDEO_X11_WMCLASS / SDL_VIDEO_WAYLAND_WMCLASS still win.
        std::string appId;
        // An image (through the search paths) set as the window's icon; empty: none.
        std::string iconFile;
        int width = 960, height = 640;
        bool fullscreen = false;
        bool resizable = true;
        bool hidden = false;
        // Pack small textures into shared atlas pages (fewer draw calls); benchmarks turn it
        // off to measure separate images.
        bool textureAtlas = true;
        // Let the driver make its drawing code on a thread of its own while the caller goes on
        // (builds its first scene). The context is current there until the platform is next
        // used; until then the caller makes no GL call of its own.
        bool warmUpAside = false;
    };

    // Opens the window and the GL context (context attributes from
    // App::getContextAttributes()). Null and a log line on failure. With the GNU C library this
    // also sets, for the whole process, how much freed heap the allocator keeps (StartUpHeap.h).
    static std::unique_ptr<SdlPlatform> create(const Options& options);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // Handles every pending event. False once the window was closed (or the app asked to quit).
    bool pumpEvents();

    std::function<void()> onBackground, onForeground;
    // Sees every SDL event first (a pointer to SDL_Event); returning true consumes it.
    std::function<bool(const void* sdlEvent)> onRawEvent;

    // Where the mouse finger and touch-screen fingers go. Unset: straight to the app's touch
    // dispatcher. The desktop shell sets it to record touches for replays.
    std::function<void(TouchPhase phase, int id, Vec2 point)> touchSink;
    // Window coordinates (e.g. of a mouse event) to design points, high-DPI aware.
    Vec2 windowToPoints(int x, int y) const;

    // Switches between a window and desktop fullscreen. Where nothing honours fullscreen (an X
    // server with no window manager, a kiosk) the window is sized to the screen by the game
    // itself, and given back its size and place on the way out.
    void toggleFullscreen();
    bool isFullscreen() const;
    bool isInBackground() const { return background_; }

    // Off: frames are stepped but not drawn (a browser's fast seeded run draws one frame of each
    // batch it steps).
    void setDrawsFrames(bool draws) { drawsFrames_ = draws; }
    bool drawsFrames() const override { return drawsFrames_; }

    RenderContext& renderer() override;
    gl::GlRenderer& glRenderer();
    // Drawable size in pixels (larger than the window size on high-DPI screens).
    Size frameSize() const override { return frame_; }
    // The largest frame side the game draws, as --size allows.
    static constexpr int kMaxFrameSide = 16384;
    // What the game draws of a drawable of `width` x `height` pixels: all of it, or, past
    // kMaxFrameSide (a window system that ignores the window's maximum size), the largest frame
    // of its shape within the limit, so memory and frame time stay bounded.
    static Size boundedFrame(int width, int height);
    void present() override;
    // Waits until the GPU has finished every command issued so far (for timing).
    void finish();

private:
    SdlPlatform() = default;
    bool open(const Options& options);
    void refreshFrameSize();
    // Reads the drawable size and tells the app when it changed.
    void noticeFrameSize();
    void handleWindowEvent(const void* sdlEvent);
    void handleInputEvent(const void* sdlEvent);
    void enterBackground();
    void enterForeground();
    void cancelActiveTouches();
    void deliverTouch(TouchPhase phase, int id, Vec2 point);
    Vec2 normalisedToPoints(float x, float y) const;
    int fingerId(long long sdlFinger, bool create);
    void startWarmUp();
    void coverScreen();
    void restoreWindowed();
    // Waits for the warm-up and makes the context current here again.
    void finishWarmUp();

    void* window_ = nullptr;  // SDL_Window
    void* context_ = nullptr; // SDL_GLContext
    std::unique_ptr<gl::GlRenderer> renderer_;
    std::thread warmingUp_;
    Size frame_;
    // The window's place and size before fullscreen.
    Rect windowed_;
    bool background_ = false;
    bool mouseDown_ = false;
    Vec2 mousePoint_;
    std::map<long long, int> fingers_; // SDL finger id -> our touch id
    std::map<int, Vec2> fingerPoints_;
    bool quit_ = false;
    bool drawsFrames_ = true;
};

} // namespace engine
