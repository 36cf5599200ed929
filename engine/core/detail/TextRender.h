// Text to a premultiplied RGBA image with the font engine: fill, outline and shadow composed
// into one picture, lines aligned within the widest.
#pragma once

#include "engine/core/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine::detail {

enum class TextAlign { LEFT, CENTER, RIGHT };

struct TextStyle {
    std::string fontPath; // resolved
    int pointSize = 12;
    Color4B fill = Color4B::kWhite;
    int outlineWidth = 0; // pixels; 0 none
    Color4B outline = Color4B::kBlack;
    bool shadow = false;
    Color4B shadowColor;
    int shadowDx = 0; // pixels, x right
    int shadowDy = 0; // pixels, y up
    int shadowBlur = 0;
    TextAlign align = TextAlign::CENTER;
};

struct TextImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // premultiplied, row 0 at the top
};

// False when the font cannot be opened (the caller logs). Empty text gives a 0 x 0 image.
bool renderText(const std::string& utf8, const TextStyle& style, TextImage& out,
                std::string& error);

} // namespace engine::detail
