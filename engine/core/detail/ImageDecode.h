// Image files to RGBA8 pixels with premultiplied alpha (row 0 at the top).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::detail {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // premultiplied
};

// Decodes a PNG or JPEG file; false (with `error` set) when it cannot be read or decoded.
bool decodeImageFile(const std::string& path, DecodedImage& out, std::string& error);

// Writes straight-alpha RGBA8 pixels (row 0 at the top) as a PNG file; false with `error` set
// on failure. Tests make their image fixtures with it.
bool writePngFile(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                  std::string& error);

// Scales r, g, b of each straight-alpha RGBA8 pixel by its alpha, in place.
void premultiplyAlpha(std::vector<uint8_t>& rgba);

} // namespace engine::detail
