// The engine's log. Lines go to stderr (and, on Android, the system log) with a level and a tag.
// Tests can capture lines with a sink.
#pragma once

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { DEBUG, INFO, WARN, ERROR };

// printf-style; the format must be a literal.
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logTagged(LogLevel level, const char* tag, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));

// Receives every line (level, tag, text) in addition to stderr; null to remove.
void setLogSink(
    std::function<void(LogLevel, const std::string& tag, const std::string& text)> sink);
// Lines below this level are not printed to stderr (the sink still sees them).
void setLogLevel(LogLevel minimum);

} // namespace engine
