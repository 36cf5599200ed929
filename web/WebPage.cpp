#include "web/WebPage.h"

#include <emscripten/emscripten.h>

namespace web {

namespace {

void (*readyCallback)() = nullptr;

// The JavaScript halves below are kept as written (clang-format would split their operators).
// clang-format off

// Mounting or reading can fail in private windows or when IndexedDB is switched off; the game
// then keeps the folder in memory.
EM_JS(void, mountAndLoad, (const char* dirText), {
    var dir = UTF8ToString(dirText);
    var done = function(ok, why) {
        if (!ok)
            console.warn("vorlaskade: saved state unavailable (" + why + "): playing without saving");
        Module.vorlaskadeStorage = {ok: ok, persisting: false, again: false, writes: 0, failed: false};
        _vorlaskade_storage_ready();
    };
    try {
        FS.mkdir(dir);
    } catch (e) {
    }
    try {
        if (typeof indexedDB === "undefined" || !indexedDB)
            return done(false, "this browser offers no IndexedDB");
        FS.mount(IDBFS, {}, dir);
        FS.syncfs(true, function(err) { done(!err, err ? String(err) : ""); });
    } catch (e) {
        done(false, String(e));
    }
});

// One write at a time: a save that arrives while one is under way is written after it.
EM_JS(void, writeBack, (), {
    var s = Module.vorlaskadeStorage;
    if (!s || !s.ok)
        return;
    if (s.persisting) {
        s.again = true;
        return;
    }
    var run = function() {
        s.persisting = true;
        s.again = false;
        FS.syncfs(false, function(err) {
            s.persisting = false;
            if (err) {
                if (!s.failed)
                    console.warn("vorlaskade: the saved state could not be written (" + err +
                                 "); the game goes on without saving");
                s.failed = true;
            } else {
                s.writes++;
            }
            if (s.again)
                run();
        });
    };
    run();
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
