/*
 * Formats printf-style arguments into strings and escapes text for display. The three escaping
 * functions share one loop, appendSafely, which walks the input one UTF-8 sequence at a time and
 * returns the bytes consumed. Two of them compare that count with the input's size to decide
 * whether to add the cut note.
 */
#include "engine/core/Format.h"

#include "engine/core/detail/Utf8Decode.h"
#include "engine/core/detail/VFormat.h"

#include <cstdarg>
#include <cstdio>

namespace engine {

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = detail::vformat(fmt, args);
    va_end(args);
    return text;
}

namespace {

void appendEscaped(std::string& out, unsigned char byte) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02x", byte);
    out += hex;
}

bool isControl(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7f && cp <= 0x9f);
}

// Appends text[i...] up to `maxBytes` of input; returns the bytes consumed.
size_t appendSafely(std::string& out, const std::string& text, size_t maxBytes,
                    bool keepBackslash) {
    size_t i = 0;
    while (i < text.size() && i < maxBytes) {
        const size_t length = detail::validSequenceLength(text, i);
        // The cap counts input bytes, not output: with maxBytes 4, three ASCII letters and a
        // two-byte character consume 3.
        if (length == 0 || i + length > maxBytes) {
            if (length != 0)
                break; // a character that would cross the cut is left whole for the note
            appendEscaped(out, static_cast<unsigned char>(text[i]));
            ++i;
            continue;
        }
        const char32_t cp = detail::decodeAt(text, i, length);
        if (isControl(cp)) {
            // A C1 control takes two bytes in UTF-8, so U+0085 becomes \xc2\x85.
            for (size_t k = 0; k < length; ++k)
                appendEscaped(out, static_cast<unsigned char>(text[i + k]));
        } else if (cp == '\\' && !keepBackslash) {
            // Doubled, so a literal \x1b in the text differs from an escaped byte.
            out += "\\\\";
        } else {
            out.append(text, i, length);
        }
        i += length;
    }
    return i;
}

} // namespace

std::string printable(const std::string& text, size_t maxBytes) {
    std::string out;
    const size_t used = appendSafely(out, text, maxBytes, false);
    if (used < text.size())
        out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

std::string quoted(const std::string& text, size_t maxBytes) {
    std::string out = "\"";
    const size_t used = appendSafely(out, text, maxBytes, false);
    out += '"';
    if (used < text.size())
        out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

std::string withoutControls(const std::string& line) {
    std::string out;
    // The cap is the whole line, so nothing is cut and the count can be ignored.
    appendSafely(out, line, line.size(), true);
    return out;
}

} // namespace engine
