/*
 * Packs variadic arguments into a va_list for detail::vformat, which builds the string.
 */
#include "engine/core/Format.h"

#include "engine/core/detail/VFormat.h"

#include <cstdarg>

namespace engine {

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = detail::vformat(fmt, args);
    // C++ requires this before returning.
    va_end(args);
    return text;
}

} // namespace engine
