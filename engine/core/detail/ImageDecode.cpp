#include "engine/core/detail/ImageDecode.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace engine::detail {

void premultiplyAlpha(std::vector<uint8_t>& rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        if (a == 255)
            continue;
        for (size_t k = 0; k < 3; ++k)
            rgba[i + k] = static_cast<uint8_t>((rgba[i + k] * a + 127) / 255);
    }
}

bool decodeImageFile(const std::string& path, DecodedImage& out, std::string& error) {
    // IMG_Load needs no video subsystem, so headless runs get the real sizes.
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        error = IMG_GetError();
        return false;
    }
    // RGBA32 is R, G, B, A in memory order whatever the machine's byte order.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = SDL_GetError();
        return false;
    }
    if (rgba->w <= 0 || rgba->h <= 0) {
        SDL_FreeSurface(rgba);
        error = "empty image";
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    const size_t rowBytes = size_t(rgba->w) * 4;
    out.rgba.resize(rowBytes * size_t(rgba->h));
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.rgba.data() + size_t(y) * rowBytes, src + size_t(y) * size_t(rgba->pitch),
                    rowBytes);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    premultiplyAlpha(out.rgba);
    return true;
}

bool writePngFile(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                  std::string& error) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        error = "pixel buffer does not match the size";
        return false;
    }
    // SDL only reads through the pointer here; the surface does not outlive this call.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(rgba.data()), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok)
        error = IMG_GetError();
    SDL_FreeSurface(s);
    return ok;
}

} // namespace engine::detail
