#include "engine/core/detail/VFormat.h"

#include <cstdio>

namespace engine::detail {

std::string vformat(const char* fmt, va_list args) {
    // First pass measures, second pass writes; the va_list is consumed by each pass, so the
    // measuring pass works on a copy.
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, fmt, measure);
    va_end(measure);
    if (length <= 0) {
        return {};
    }
    std::string text(static_cast<size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, fmt, args);
    return text;
}

} // namespace engine::detail
