// What the game makes of a picture file in the browser, for the browser test: the browser's
// pictures are re-encoded (scripts/build-web), and the test holds each one's pixels against the
// generator's PNG. The decoding is the one the game's textures go through.
#include "engine/core/detail/ImageDecode.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>

namespace {

std::string reply;

// The pixels go to a file (the page reads it with FS.readFile): a picture is megabytes.
bool writeRgba(const engine::detail::DecodedImage& image, const char* path) {
    std::FILE* out = std::fopen(path, "wb");
    if (!out)
        return false;
    const bool written =
        std::fwrite(image.rgba.data(), 1, image.rgba.size(), out) == image.rgba.size();
    return std::fclose(out) == 0 && written;
}

} // namespace

// Decodes `path` as a texture would and writes its RGBA (premultiplied, rows from the top) to
// /tmp/picture.rgba. JSON: {"width": W, "height": H} or {"error": "..."}.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vorlaskade_decode_picture(const char* path) {
    engine::detail::DecodedImage image;
    std::string error;
    if (!engine::detail::decodeImageFile(path, {}, image, error))
        reply = "{\"error\": \"" + error + "\"}";
    else if (!writeRgba(image, "/tmp/picture.rgba"))
        reply = "{\"error\": \"cannot write /tmp/picture.rgba\"}";
    else
        reply = "{\"width\": " + std::to_string(image.width) +
                ", \"height\": " + std::to_string(image.height) + "}";
    return reply.c_str();
}
