#include "web/WebPage.h"

#include "engine/core/Settings.h"

#include <emscripten/emscripten.h>

namespace web {

namespace {

void (*readyCallback)() = nullptr;

// The JavaScript halves below are kept as written (clang-format would split their operators).
// clang-format off

// The halves in JavaScript live in web/saved-state.js.
EM_JS(void, mountAndLoad, (const char* dirText), {
    vorlaskadeSaves.load(UTF8ToString(dirText), function() { _vorlaskade_storage_ready(); });
});

EM_JS(void, writeBack, (), {
    vorlaskadeSaves.write();
});

EM_JS(void, showPageError, (const char* text), {
    var message = UTF8ToString(text);
    console.error("vorlaskade: " + message);
    if (Module.showError)
        Module.showError(message);
});

EM_JS(void, hideLoading, (), {
    if (Module.gameStarted)
        Module.gameStarted();
});

EM_JS(void, noteFirstFrame, (), {
    if (Module.firstFrame)
        Module.firstFrame();
});

// The page keeps the recording it was given in Module.vorlaskadeReplay (web/page/recording.js).
EM_JS(int, replayTextBytes, (), {
    return lengthBytesUTF8(Module.vorlaskadeReplay || "");
});

EM_JS(void, copyReplayText, (char* out, int size), {
    stringToUTF8(Module.vorlaskadeReplay || "", out, size);
});

// clang-format on

} // namespace

void loadSavedState(void (*ready)()) {
    readyCallback = ready;
    mountAndLoad(kSaveDir);
}

void persistSavedState() {
    writeBack();
}

void pageError(const char* message) {
    showPageError(message);
}

void pageReady() {
    hideLoading();
}

std::string pageRecordingText() {
    const int bytes = replayTextBytes();
    std::string text(size_t(bytes) + 1, '\0'); // room for the terminating zero stringToUTF8 writes
    copyReplayText(text.data(), bytes + 1);
    text.resize(size_t(bytes));
    return text;
}

void pageFirstFrame() {
    noteFirstFrame();
}

} // namespace web

extern "C" EMSCRIPTEN_KEEPALIVE void vorlaskade_storage_ready() {
    if (web::readyCallback)
        web::readyCallback();
}

// The page's saves could not be written (or this tab may not write them): the game tells the
// player on screen. "" once they land again.
extern "C" EMSCRIPTEN_KEEPALIVE void vorlaskade_report_not_saving(const char* reason) {
    engine::Settings::instance().reportNotSaving(reason ? reason : "");
}
