// Code-point level UTF-8 decoding shared by the utf8 helpers and the edit box.
#pragma once

#include <cstddef>
#include <string>

namespace engine::detail {

// Byte length of the well-formed sequence starting at s[i]; 0 when it is malformed (bad lead,
// bad or missing continuation, overlong, surrogate, past U+10FFFF).
size_t validSequenceLength(const std::string& s, size_t i);
// The code point of a sequence already checked by validSequenceLength.
char32_t decodeAt(const std::string& s, size_t i, size_t length);
void appendCodePoint(std::string& out, char32_t cp);

} // namespace engine::detail
