// The UTF-8 helpers of the edit box (declared in EditBox.h).
#include "engine/core/EditBox.h"

#include "engine/core/detail/Utf8Decode.h"

namespace engine {

namespace detail {

// Returns the byte count (1 to 4) of the well-formed sequence starting at i, or 0 if there is
// none. Callers keep i below s.size(); at the end the string's terminator would read as a one-byte
// character.
size_t validSequenceLength(const std::string& s, size_t i) {
    // Where char is signed, bytes from 0x80 up would be negative and pass the ASCII test below
    // without this cast.
    const auto byte = [&s](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    size_t length;
    // The smallest code point that needs this many bytes. C0 80 decodes to 0, below 0x80, so it is
    // refused as overlong.
    char32_t min;
    char32_t cp;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, min = 0x80, cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, min = 0x800, cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, min = 0x10000, cp = lead & 0x07;
    } else {
        // A continuation byte (80 to BF) or F8 and above cannot start a sequence.
        return 0;
    }
    // Must come before the loop, which reads up to length - 1 bytes past i.
    if (i + length > s.size())
        return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, UTF-16 surrogates and values past U+10FFFF are not text.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

// Repeats no checks: length must be a nonzero result of validSequenceLength for the same position,
// as it indexes the mask table and sets how many bytes are read.
char32_t decodeAt(const std::string& s, size_t i, size_t length) {
    const auto byte = [&s](size_t k) { return static_cast<unsigned char>(s[k]); };
    if (length == 1)
        return byte(i);
    static constexpr unsigned char kLeadMask[5] = {0, 0, 0x1F, 0x0F, 0x07};
    char32_t cp = byte(i) & kLeadMask[length];
    for (size_t k = 1; k < length; ++k)
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    return cp;
}

// Picks the shortest form by range, so 0xE9 becomes C3 A9. Surrogates and values past U+10FFFF are
// not checked here; the caller must exclude them.
void appendCodePoint(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace detail

namespace utf8 {

bool isValid(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        size_t n = detail::validSequenceLength(s, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

size_t length(const std::string& s) {
    size_t count = 0;
    for (size_t i = 0; i < s.size();) {
        size_t n = detail::validSequenceLength(s, i);
        i += n == 0 ? 1 : n; // a stray byte counts as one character
        ++count;
    }
    return count;
}

// Steps exactly as length() does, so the cut never splits a valid sequence and stray bytes count
// as one each. Text with fewer characters comes back whole.
std::string truncate(const std::string& s, size_t characters) {
    size_t i = 0;
    for (size_t count = 0; i < s.size() && count < characters; ++count) {
        size_t n = detail::validSequenceLength(s, i);
        i += n == 0 ? 1 : n;
    }
    return s.substr(0, i);
}

std::string sanitize(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        size_t n = detail::validSequenceLength(s, i);
        if (n == 0) {
            // Skips just the one bad byte, so valid text right behind it survives: E2 41 yields
            // "A".
            ++i;
            continue;
        }
        out.append(s, i, n);
        i += n;
    }
    return out;
}

} // namespace utf8

} // namespace engine
