// Parsing of property-list sprite sheets (formats 1 to 3) into plain frame descriptions.
#pragma once

#include "engine/core/Types.h"

#include <string>
#include <vector>

namespace engine::detail {

struct SheetFrame {
    std::string name;
    Rect rect; // in the texture, pixels, origin top-left; unrotated width and height
    bool rotated = false;
    Vec2 offset;     // trimmed centre minus source centre, y up
    Size sourceSize; // untrimmed size
};

struct SheetData {
    std::vector<SheetFrame> frames;
    std::string textureFileName; // "" when the metadata names none
    size_t skippedEntries = 0;   // malformed frame entries left out
};

// False (with `error` set) when the text is not a well-formed property list with a frames
// dictionary. Malformed entries are counted in skippedEntries and left out.
bool parsePlistSheet(const std::string& text, SheetData& out, std::string& error);

// "{x,y}" (spaces allowed) into two finite numbers.
bool parsePlistPoint(const std::string& text, float& x, float& y);
// "{{x,y},{w,h}}" (spaces allowed) into four finite numbers.
bool parsePlistRect(const std::string& text, Rect& rect);

} // namespace engine::detail
