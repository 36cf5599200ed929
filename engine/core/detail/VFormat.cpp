#include "engine/core/detail/VFormat.h"

#include <cstdio>

namespace engine::detail {

std::string vformat(const char* fmt, va_list args) {
    // Most texts (names, numbers, file names) fit a small buffer: one pass writes them there.
    // A longer one takes a second pass into a string of its measured length; the va_list is
    // consumed by each pass, so the first works on a copy.
    char small[256];
    va_list first;
    va_copy(first, args);
    const int length = std::vsnprintf(small, sizeof small, fmt, first);
    va_end(first);
    if (length <= 0)
        return {};
    if (size_t(length) < sizeof small)
        return std::string(small, size_t(length));
    std::string text(static_cast<size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, fmt, args);
    return text;
}

} // namespace engine::detail
