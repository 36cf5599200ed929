// The va_list form of engine::format, shared with the log.
#pragma once

#include <cstdarg>
#include <string>

namespace engine::detail {

std::string vformat(const char* fmt, va_list args);

} // namespace engine::detail
