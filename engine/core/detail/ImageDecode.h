// Image files to RGBA8 pixels with premultiplied alpha (row 0 at the top).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::detail {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // premultiplied
};

// What an image may measure to be decoded at all: no side beyond the largest texture the
// renderer can hold, and no more pixels than the cap (a 64 MiB RGBA image by default).
struct ImageLimits {
    int maxSide = 8192;
    size_t maxPixels = size_t(16) << 20;
};

// An image file is at most this long; our largest is a few hundred KiB.
constexpr size_t kMaxImageFileBytes = size_t(64) << 20;

// The format and size from a PNG, JPEG or WebP header, without decoding. False (with `error`
// set) when the bytes are none of them, or the header is cut short or damaged; for a PNG also
// when any chunk up to its end chunk is cut short, for a WebP when its container is. WebP is
// decoded only where images go through SDL_image (the browser, whose pictures are WebP).
struct ImageHeader {
    enum class Format { PNG, JPEG, WEBP } format = Format::PNG;
    uint32_t width = 0;
    uint32_t height = 0;
    // A WebP whose extended container holds a "PMUL" chunk first (scripts/build-web writes it)
    // stores its colours premultiplied by alpha already, rounded as premultiplyAlpha rounds:
    // decoded, it is the texture the straight picture would give, byte for byte.
    bool premultiplied = false;
};
bool readImageHeader(const uint8_t* data, size_t size, ImageHeader& header, std::string& error);

// Decodes PNG, JPEG or (through SDL_image) WebP bytes held in memory. The header is checked against
// `limits` first, so an image too large for the renderer is refused before any pixel is decoded;
// the decoder reads only the given bytes, so a file cut short ends in an error. False with `error`
// set on failure.
bool decodeImage(const uint8_t* data, size_t size, const ImageLimits& limits, DecodedImage& out,
                 std::string& error);

// Readies the decoders' libraries once, before decodeImage runs on more than one thread.
void prepareImageDecoders();

// Reads the file (a regular file of at most kMaxImageFileBytes) and decodes it as above.
bool decodeImageFile(const std::string& path, const ImageLimits& limits, DecodedImage& out,
                     std::string& error);

// Writes straight-alpha RGBA8 pixels (row 0 at the top) as a PNG file; false with `error` set
// on failure. Tests make their image fixtures with it.
bool writePngFile(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                  std::string& error);

// Scales r, g, b of each straight-alpha RGBA8 pixel by its alpha, in place.
void premultiplyAlpha(std::vector<uint8_t>& rgba);

} // namespace engine::detail
