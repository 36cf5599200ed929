#include "engine/core/Log.h"

#include "engine/core/Format.h"
#include "engine/core/detail/VFormat.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {

using Sink = std::function<void(LogLevel, const std::string&, const std::string&)>;

struct LogState {
    // Recursive so that a sink which itself logs does not dead-lock its own thread.
    std::recursive_mutex mutex;
    Sink sink;
    LogLevel minimum = LogLevel::DEBUG;
};

LogState& state() {
    static LogState s;
    return s;
}

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::DEBUG:
        return "DEBUG";
    case LogLevel::INFO:
        return "INFO";
    case LogLevel::WARN:
        return "WARN";
    case LogLevel::ERROR:
        return "ERROR";
    }
    return "?";
}

void emit(LogLevel level, const char* tag, const std::string& text) {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    if (level >= s.minimum) {
        // One fprintf per line keeps lines from different threads whole.
        // Whatever a line quotes (a path, a value read from a file) reaches the terminal as text,
        // never as a command to it.
        std::fprintf(stderr, "[%s] %s: %s\n", levelName(level), tag, withoutControls(text).c_str());
    }
    if (s.sink) {
        // A copy, so a sink that replaces the sink is not destroyed while it runs.
        const Sink sink = s.sink;
        sink(level, tag, text);
    }
}

} // namespace

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string text = detail::vformat(fmt, args);
    va_end(args);
    emit(LogLevel::INFO, "game", text);
}

void logTagged(LogLevel level, const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string text = detail::vformat(fmt, args);
    va_end(args);
    emit(level, tag ? tag : "", text);
}

void setLogSink(Sink sink) {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.sink = std::move(sink);
}

void setLogLevel(LogLevel minimum) {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.minimum = minimum;
}

} // namespace engine
