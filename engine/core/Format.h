// printf-style formatting into std::string. The format must be a literal (checked by the
// compiler); text from outside (a player's name) is only ever an argument.
#pragma once

#include <string>

namespace engine {

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

} // namespace engine
