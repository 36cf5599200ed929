#include "engine/render/gl/SdlPlatform.h"

#include "engine/core/App.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/detail/ImageDecode.h"
#include "engine/render/gl/detail/DriverPreload.h"
#include "engine/render/gl/detail/GlRenderer.h"
#include "engine/render/gl/detail/GlState.h"
#include "engine/render/gl/detail/StartUpHeap.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

namespace engine {

namespace {

// What the driver's context, its first shader build and a first frame of screen-sized pictures
// take here, with room.
constexpr size_t kStartUpHeapBytes = 32 << 20;

SDL_Window* asWindow(void* w) {
    return static_cast<SDL_Window*>(w);
}

void requestContext(const ContextAttributes& a) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.multisampleSamples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.multisampleSamples);
}

// Where there is no display SDL falls back on its own to a driver that shows nothing. A window
// meant to be seen must not open there and play on unseen; asked for by name (SDL_VIDEODRIVER,
// as tests and benchmarks do) such a driver is used as it is.
bool showsNothingUnasked(const SdlPlatform::Options& options) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (options.hidden || SDL_GetHint(SDL_HINT_VIDEODRIVER) || !driver)
        return false;
    return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

// A window on a display: the off-screen and dummy drivers (asked for by tests and captures) have
// no display to connect to meanwhile.
bool opensOnDisplay(const SdlPlatform::Options& options) {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (options.hidden ||
        (asked && (std::strcmp(asked, "offscreen") == 0 || std::strcmp(asked, "dummy") == 0)))
        return false;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// Where no thread can be started (a sandbox's process limit), Mesa's software rasteriser would
// wait for ever for helpers it could not start: it is asked to draw on the calling thread then.
void drawInlineWithoutThreads() {
#ifndef __EMSCRIPTEN__
    try {
        std::thread([] {}).join();
    } catch (const std::system_error&) {
        setenv("LP_NUM_THREADS", "0", 0);
    }
#endif
}

// SDL reads the class when its video starts; a class the user's environment names stays.
void nameWindowClass(const std::string& appId) {
    if (appId.empty())
        return;
    setenv("SDL_VIDEO_X11_WMCLASS", appId.c_str(), 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", appId.c_str(), 0);
}

void setWindowIcon(SDL_Window* window, const std::string& file) {
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    detail::DecodedImage image;
    std::string error;
    if (path.empty() || !detail::decodeImageFile(path, detail::ImageLimits{}, image, error)) {
        logTagged(LogLevel::WARN, "platform", "no window icon from %s: %s", file.c_str(),
                  path.empty() ? "not found" : error.c_str());
        return;
    }
    // Decoded with premultiplied alpha; the window system wants it straight.
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        const unsigned a = image.rgba[i + 3];
        for (size_t c = 0; c < 3 && a != 0 && a != 255; ++c)
            image.rgba[i + c] = uint8_t(std::min(255u, (image.rgba[i + c] * 255u + a / 2) / a));
    }
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(image.rgba.data(), image.width, image.height, 32,
                                           image.width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!icon)
        return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

} // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::create(const Options& options) {
    std::unique_ptr<SdlPlatform> p(new SdlPlatform());
    if (!p->open(options))
        return nullptr;
    return p;
}

bool SdlPlatform::open(const Options& options) {
    // Touch screens also send emulated mouse events; we read their fingers instead.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    drawInlineWithoutThreads();
    nameWindowClass(options.appId);
    // SDL's first start connects to the desktop bus, loading the bus's library: started on its
    // own before the driver's load holds the loader, which SDL would otherwise wait out whole.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        logTagged(LogLevel::ERROR, "platform", "SDL events could not start: %s", SDL_GetError());
        return false;
    }
    // Loads while SDL connects to the display; the window takes it from there.
    gl::DriverPreload glDriver(opensOnDisplay(options));
    const bool videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    SDL_QuitSubSystem(SDL_INIT_EVENTS); // the first start's hold; the video's own stays
    if (!videoStarted) {
        logTagged(LogLevel::ERROR, "platform", "SDL video could not start: %s", SDL_GetError());
        return false;
    }
    if (showsNothingUnasked(options)) {
        logTagged(LogLevel::ERROR, "platform",
                  "no display to show a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    requestContext(App::getContextAttributes());
    // Touched while the window opens, and taken by whatever allocates next.
    gl::StartUpHeap heap(kStartUpHeapBytes);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (options.hidden)
        flags |= SDL_WINDOW_HIDDEN;
    glDriver.wait();
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!window_) {
        logTagged(LogLevel::ERROR, "platform", "window could not open: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    // A window is never stretched past what the game draws (a window system may still do it:
    // refreshFrameSize bounds the frame then).
    SDL_SetWindowMaximumSize(asWindow(window_), kMaxFrameSide, kMaxFrameSide);
    // Opened as a window and then made full, as F11 does: the same way works with or without a
    // window manager, and leaving fullscreen gives back the window asked for.
    if (options.fullscreen) {
        coverScreen();
        SDL_SetWindowFullscreen(asWindow(window_), SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    if (!options.hidden && !options.iconFile.empty())
        setWindowIcon(asWindow(window_), options.iconFile);
    context_ = SDL_GL_CreateContext(asWindow(window_));
    if (!context_) {
        logTagged(LogLevel::ERROR, "platform", "GLES 2.0 context could not be made: %s",
                  SDL_GetError());
        return false; // the destructor closes the window
    }
    SDL_GL_MakeCurrent(asWindow(window_), context_);
    heap.handOver();

    gl::GlRenderer::Options ro;
    ro.atlas = options.textureAtlas;
    renderer_ = gl::GlRenderer::create(ro);
    if (!renderer_)
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    // The off-screen surface is a pbuffer: presenting leaves its pixels in place.
    renderer_->setBackBufferPreserved(driver && std::strcmp(driver, "offscreen") == 0);
    refreshFrameSize();
    logTagged(LogLevel::INFO, "platform", "%s on %s (%s), frame %dx%d",
              reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)), driver ? driver : "?",
              int(frame_.width), int(frame_.height));
    if (options.warmUpAside)
        startWarmUp();
    return true;
}

void SdlPlatform::startWarmUp() {
#ifndef __EMSCRIPTEN__
    // A context is current on one thread at a time: it moves to the warm-up and back.
    if (SDL_GL_MakeCurrent(asWindow(window_), nullptr) != 0)
        return;
    try {
        warmingUp_ = std::thread(
            [window = asWindow(window_), context = context_, renderer = renderer_.get()] {
                if (SDL_GL_MakeCurrent(window, context) != 0)
                    return; // the first frame makes the drawing code instead
                renderer->warmUpDrawing();
                SDL_GL_MakeCurrent(window, nullptr);
            });
    } catch (const std::system_error&) {
        // No thread to be had: the context stays here and the first frame makes the drawing code.
        SDL_GL_MakeCurrent(asWindow(window_), context_);
    }
#endif
}

void SdlPlatform::finishWarmUp() {
    if (!warmingUp_.joinable())
        return;
    warmingUp_.join();
    SDL_GL_MakeCurrent(asWindow(window_), context_);
    // The warm-up's draws set the context's switches behind the renderer's back.
    gl::glState().forget();
}

SdlPlatform::~SdlPlatform() {
    finishWarmUp();
    if (context_)
        SDL_GL_MakeCurrent(asWindow(window_), context_);
    renderer_.reset(); // needs the context
    if (context_)
        SDL_GL_DeleteContext(context_);
    if (window_) {
        SDL_DestroyWindow(asWindow(window_));
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

RenderContext& SdlPlatform::renderer() {
    finishWarmUp();
    return *renderer_;
}

gl::GlRenderer& SdlPlatform::glRenderer() {
    finishWarmUp();
    return *renderer_;
}

void SdlPlatform::present() {
    finishWarmUp();
    SDL_GL_SwapWindow(asWindow(window_));
#ifndef __EMSCRIPTEN__
    // Swapping an off-screen surface hands nothing to the driver: without a flush the frames'
    // commands, and every vertex buffer they use, pile up in its queue until it fills. A page
    // needs none: the browser sends the frame's commands on when the animation frame returns,
    // and a flush of its own is a round trip to the GPU process (a tenth of the frame).
    glFlush();
#endif
    renderer_->framePresented();
}

void SdlPlatform::finish() {
    finishWarmUp();
    glFinish();
}

Size SdlPlatform::boundedFrame(int width, int height) {
    const float scale = std::min({1.f, float(kMaxFrameSide) / float(std::max(width, 1)),
                                  float(kMaxFrameSide) / float(std::max(height, 1))});
    if (scale >= 1.f)
        return Size(float(width), float(height));
    return Size(std::min(float(kMaxFrameSide), std::floor(float(width) * scale)),
                std::min(float(kMaxFrameSide), std::floor(float(height) * scale)));
}

void SdlPlatform::refreshFrameSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(asWindow(window_), &w, &h);
    frame_ = boundedFrame(w, h);
}

void SdlPlatform::noticeFrameSize() {
    const Size before = frame_;
    refreshFrameSize();
    if (!(before == frame_) && frame_.width > 0 && frame_.height > 0)
        App::instance().frameSizeChanged(frame_);
}

bool SdlPlatform::isFullscreen() const {
    return (SDL_GetWindowFlags(asWindow(window_)) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlPlatform::toggleFullscreen() {
    finishWarmUp();
    if (isFullscreen()) {
        SDL_SetWindowFullscreen(asWindow(window_), 0);
        restoreWindowed();
    } else {
        coverScreen();
        SDL_SetWindowFullscreen(asWindow(window_), SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    // The size-changed event follows; the frame is read again there.
}

// SDL takes a fullscreen request as done: with no window manager on X11 to carry it out, the
// window would keep its size while the game lays out for the screen's. Sized to the screen
// first, the window is right either way; a window manager then makes it fullscreen as usual.
void SdlPlatform::coverScreen() {
    SDL_Window* window = asWindow(window_);
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    windowed_ = Rect(float(x), float(y), float(w), float(h));
    const char* driver = SDL_GetCurrentVideoDriver();
    SDL_Rect screen;
    if (!driver || std::strcmp(driver, "x11") != 0 ||
        SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen) != 0)
        return;
    SDL_SetWindowPosition(window, screen.x, screen.y);
    SDL_SetWindowSize(window, screen.w, screen.h);
}

void SdlPlatform::restoreWindowed() {
    SDL_Window* window = asWindow(window_);
    // A window manager gives the frame back as fullscreen ends; SDL places the window by its
    // frame once it has read it.
    SDL_PumpEvents();
    SDL_SetWindowSize(window, int(windowed_.size.width), int(windowed_.size.height));
    SDL_SetWindowPosition(window, int(windowed_.origin.x), int(windowed_.origin.y));
}

bool SdlPlatform::pumpEvents() {
    finishWarmUp();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (onRawEvent && onRawEvent(&e))
            continue;
        switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(&e);
            break;
        default:
            handleInputEvent(&e);
            break;
        }
    }
    // Some window managers resize a window (fullscreen in particular) without a size event
    // of its own reaching us first; the drawable is the truth.
    noticeFrameSize();
    return !quit_;
}

void SdlPlatform::handleWindowEvent(const void* sdlEvent) {
    const SDL_WindowEvent& w = static_cast<const SDL_Event*>(sdlEvent)->window;
    if (w.windowID != SDL_GetWindowID(asWindow(window_)))
        return;
    switch (w.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        noticeFrameSize();
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN: // also a browser tab that is no longer shown
    case SDL_WINDOWEVENT_FOCUS_LOST:
        enterBackground();
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (!(SDL_GetWindowFlags(asWindow(window_)) & SDL_WINDOW_MINIMIZED))
            enterForeground();
        break;
    case SDL_WINDOWEVENT_CLOSE:
        quit_ = true;
        break;
    default:
        break;
    }
}

void SdlPlatform::enterBackground() {
    if (background_)
        return;
    background_ = true;
    // A finger or button held while the window goes away would never be released.
    cancelActiveTouches();
    if (onBackground)
        onBackground();
}

void SdlPlatform::enterForeground() {
    if (!background_)
        return;
    background_ = false;
    if (onForeground)
        onForeground();
}

void SdlPlatform::cancelActiveTouches() {
    std::vector<std::pair<int, Vec2>> cancelled;
    if (mouseDown_)
        cancelled.emplace_back(0, mousePoint_);
    for (const auto& [id, point] : fingerPoints_)
        cancelled.emplace_back(id, point);
    mouseDown_ = false;
    fingers_.clear();
    fingerPoints_.clear();
    for (const auto& [id, point] : cancelled)
        deliverTouch(TouchPhase::CANCELLED, id, point);
}

void SdlPlatform::deliverTouch(TouchPhase phase, int id, Vec2 point) {
    if (touchSink) {
        touchSink(phase, id, point);
        return;
    }
    TouchDispatcher& touches = App::instance().getTouchDispatcher();
    std::vector<std::pair<int, Vec2>> one{{id, point}};
    switch (phase) {
    case TouchPhase::BEGAN:
        touches.touchesBegan(one);
        break;
    case TouchPhase::MOVED:
        touches.touchesMoved(one);
        break;
    case TouchPhase::ENDED:
        touches.touchesEnded(one);
        break;
    case TouchPhase::CANCELLED:
        touches.touchesCancelled(one);
        break;
    }
}

Vec2 SdlPlatform::windowToPoints(int x, int y) const {
    // Mouse positions are in window units; the frame is in drawable pixels.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(asWindow(window_), &ww, &wh);
    float sx = ww > 0 ? frame_.width / float(ww) : 1.f;
    float sy = wh > 0 ? frame_.height / float(wh) : 1.f;
    return App::instance().frameToPoints(Vec2(float(x) * sx, float(y) * sy));
}

Vec2 SdlPlatform::normalisedToPoints(float x, float y) const {
    return App::instance().frameToPoints(Vec2(x * frame_.width, y * frame_.height));
}

int SdlPlatform::fingerId(long long sdlFinger, bool create) {
    auto it = fingers_.find(sdlFinger);
    if (it != fingers_.end())
        return it->second;
    if (!create)
        return -1;
    // The smallest free id from 1 (0 is the mouse), so ids stay small like a phone's.
    int id = 1;
    while (fingerPoints_.count(id) != 0)
        ++id;
    fingers_[sdlFinger] = id;
    return id;
}

void SdlPlatform::handleInputEvent(const void* sdlEvent) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_)
            return;
        mouseDown_ = true;
        mousePoint_ = windowToPoints(e.button.x, e.button.y);
        deliverTouch(TouchPhase::BEGAN, 0, mousePoint_);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_)
            return;
        mousePoint_ = windowToPoints(e.motion.x, e.motion.y);
        deliverTouch(TouchPhase::MOVED, 0, mousePoint_);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
            !mouseDown_)
            return;
        mouseDown_ = false;
        mousePoint_ = windowToPoints(e.button.x, e.button.y);
        deliverTouch(TouchPhase::ENDED, 0, mousePoint_);
        break;
    case SDL_FINGERDOWN: {
        int id = fingerId(e.tfinger.fingerId, true);
        if (fingerPoints_.count(id) != 0)
            return; // a repeated down for a finger already down
        Vec2 p = normalisedToPoints(e.tfinger.x, e.tfinger.y);
        fingerPoints_[id] = p;
        deliverTouch(TouchPhase::BEGAN, id, p);
        break;
    }
    case SDL_FINGERMOTION: {
        int id = fingerId(e.tfinger.fingerId, false);
        if (id < 0)
            return;
        Vec2 p = normalisedToPoints(e.tfinger.x, e.tfinger.y);
        fingerPoints_[id] = p;
        deliverTouch(TouchPhase::MOVED, id, p);
        break;
    }
    case SDL_FINGERUP: {
        int id = fingerId(e.tfinger.fingerId, false);
        if (id < 0)
            return;
        Vec2 p = normalisedToPoints(e.tfinger.x, e.tfinger.y);
        fingers_.erase(e.tfinger.fingerId);
        fingerPoints_.erase(id);
        deliverTouch(TouchPhase::ENDED, id, p);
        break;
    }
    default:
        break;
    }
}

} // namespace engine
