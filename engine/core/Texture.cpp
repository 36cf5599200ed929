#include "engine/core/Texture.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/detail/ImageDecode.h"

#include <algorithm>

namespace engine {

namespace {

constexpr int kPlaceholderSize = 32;
constexpr int kPlaceholderCheck = 8;

std::vector<uint8_t> checkerPixels() {
    std::vector<uint8_t> px(size_t(kPlaceholderSize) * kPlaceholderSize * 4);
    for (int y = 0; y < kPlaceholderSize; ++y) {
        for (int x = 0; x < kPlaceholderSize; ++x) {
            bool magenta = ((x / kPlaceholderCheck) + (y / kPlaceholderCheck)) % 2 == 0;
            uint8_t* p = &px[(size_t(y) * kPlaceholderSize + size_t(x)) * 4];
            p[0] = magenta ? 255 : 0;
            p[1] = 0;
            p[2] = magenta ? 255 : 0;
            p[3] = 255;
        }
    }
    return px;
}

void fitPixels(int width, int height, std::vector<uint8_t>& px) {
    size_t expected = size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4;
    if (px.size() != expected) {
        logTagged(LogLevel::ERROR, "engine", "texture pixels: %zu bytes for %d x %d", px.size(),
                  width, height);
        px.resize(expected, 0);
    }
}

} // namespace

Texture* Texture::createWithPixels(int width, int height, std::vector<uint8_t> rgbaPremultiplied,
                                   const std::string& debugName) {
    auto* t = new Texture();
    fitPixels(width, height, rgbaPremultiplied);
    t->width_ = std::max(width, 0);
    t->height_ = std::max(height, 0);
    t->pixels_ = std::move(rgbaPremultiplied);
    t->name_ = debugName;
    t->autorelease();
    return t;
}

Texture::~Texture() {
    auto* hook = TextureCache::instance().onTextureDestroyed;
    if (hook && *hook)
        (*hook)(this);
}

uint8_t Texture::alphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    return pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4 + 3];
}

void Texture::replacePixels(int width, int height, std::vector<uint8_t> rgbaPremultiplied) {
    fitPixels(width, height, rgbaPremultiplied);
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_ = std::move(rgbaPremultiplied);
    ++version_;
}

TextureCache& TextureCache::instance() {
    // Never destroyed, so no texture dies during static destruction after its backend.
    static auto* cache = new TextureCache();
    return *cache;
}

Texture* TextureCache::addImage(const std::string& file) {
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty()) {
        if (std::find(missing_.begin(), missing_.end(), file) == missing_.end()) {
            missing_.push_back(file);
            logTagged(LogLevel::WARN, "engine", "image not found: %s", file.c_str());
        }
        return placeholder();
    }
    if (auto it = byPath_.find(path); it != byPath_.end())
        return it->second.get();

    detail::DecodedImage image;
    std::string error;
    if (!detail::decodeImageFile(path, {maxSide_, kMaxTexturePixels}, image, error)) {
        if (std::find(missing_.begin(), missing_.end(), file) == missing_.end())
            missing_.push_back(file);
        logTagged(LogLevel::WARN, "engine", "image not decodable: %s (%s)", file.c_str(),
                  error.c_str());
        // Cached as the placeholder so the broken file is neither decoded nor logged again.
        Texture* ph = placeholder();
        byPath_.emplace(path, RefPtr<Texture>(ph));
        return ph;
    }
    Texture* t = Texture::createWithPixels(image.width, image.height, std::move(image.rgba), file);
    byPath_.emplace(path, RefPtr<Texture>(t));
    return t;
}

Texture* TextureCache::getTextureForKey(const std::string& file) const {
    if (auto it = byPath_.find(file); it != byPath_.end())
        return it->second.get();
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty())
        return nullptr;
    auto it = byPath_.find(path);
    return it == byPath_.end() ? nullptr : it->second.get();
}

Texture* TextureCache::placeholder() {
    if (!placeholder_) {
        Texture* t = Texture::createWithPixels(kPlaceholderSize, kPlaceholderSize, checkerPixels(),
                                               "<placeholder>");
        t->placeholder_ = true;
        placeholder_ = RefPtr<Texture>(t);
    }
    return placeholder_.get();
}

void TextureCache::removeAll() {
    byPath_.clear();
    missing_.clear();
}

} // namespace engine
