// printf-style formatting into std::string. The format must be a literal (checked by the
// compiler); text from outside (a player's name) is only ever an argument.
#pragma once

#include <string>

namespace engine {

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Text from a file (a saved value, a recording's version line) made safe for a log line or a
// terminal: control characters (C0, DEL and C1, which terminals take for commands) and bytes
// that are not UTF-8 shown as "\x1b", a backslash as "\\", and anything past `maxBytes` cut,
// with a note of the whole size. Valid UTF-8 text (a "Jürgen") is kept as it is.
std::string printable(const std::string& text, size_t maxBytes = 80);
// The same, in double quotes: "\"Ada\"".
std::string quoted(const std::string& text, size_t maxBytes = 80);
// Only the control characters of `line` escaped, as the log does with every line it prints.
std::string withoutControls(const std::string& line);

} // namespace engine
