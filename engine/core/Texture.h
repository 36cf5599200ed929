// Textures: decoded images held in memory with their size, shared through the texture cache.
//
// The pixels are kept (RGBA8, premultiplied alpha) so any renderer backend can upload them on
// first use; the headless backend never uploads but sizes are real. A file that cannot be found
// or decoded gives a visible placeholder (magenta/black checks, 32 x 32) and one log line naming
// the file.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

namespace detail {
class ImageDecodeQueue;
struct DecodedImage;
} // namespace detail

class Texture : public Ref {
public:
    // Takes RGBA8 pixels with premultiplied alpha, row 0 at the top.
    static Texture* createWithPixels(int width, int height, std::vector<uint8_t> rgbaPremultiplied,
                                     const std::string& debugName);
    // Tells the cache's onTextureDestroyed hook (GPU memory) before the pixels go.
    ~Texture() override;
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    const std::string& debugName() const { return name_; }
    bool isPlaceholder() const { return placeholder_; }
    // Alpha (0..255) at a pixel (row 0 at the top); 0 outside. Used for alpha-threshold checks.
    uint8_t alphaAt(int x, int y) const;

    // Backend slot: the renderer stores its GPU handle here. `version` changes whenever the
    // pixels change so the backend knows to re-upload.
    unsigned backendHandle = 0;
    unsigned backendVersion = 0;
    unsigned version() const { return version_; }
    void replacePixels(int width, int height, std::vector<uint8_t> rgbaPremultiplied);

private:
    friend class TextureCache;
    Texture() = default;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    std::string name_;
    bool placeholder_ = false;
    unsigned version_ = 1;
};

class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    static TextureCache& instance();
    // Resolves `file` through the search paths; cached by resolved path. Never null: a missing or
    // undecodable file gives the placeholder texture (logged once per name).
    Texture* addImage(const std::string& file);
    // Starts decoding these images on background threads (resolved now, through the search
    // paths), so that addImage() finds their pixels ready: a launch hands over its first
    // scene's pictures while the window opens. Files held already or not found are left to
    // addImage(), which reports them as it always does.
    void preloadImages(const std::vector<std::string>& files);
    // Null when the file does not resolve (no log, no placeholder).
    Texture* getTextureForKey(const std::string& file) const;
    Texture* placeholder();
    // Drops every texture and every preloaded image not asked for yet.
    void removeAll();
    // The largest width or height a texture may have: what the renderer can hold (its backend
    // sets its maximum texture size), kDefaultMaxTextureSide without one. Larger images are
    // refused before they are decoded (so are images of more than kMaxTexturePixels), and
    // labels are cut to it.
    static constexpr int kDefaultMaxTextureSide = 8192;
    static constexpr size_t kMaxTexturePixels = size_t(16) << 20;
    void setMaxTextureSide(int side) { maxSide_ = side > 0 ? side : kDefaultMaxTextureSide; }
    int maxTextureSide() const { return maxSide_; }

    // Names asked for that did not resolve, in the order first asked (for tests and checks).
    const std::vector<std::string>& missingFiles() const { return missing_; }

    // Hook for backends that release GPU memory when a texture dies.
    std::function<void(Texture*)>* onTextureDestroyed = nullptr;

private:
    // addImage's lookup through the search paths and the textures by path.
    Texture* addImageByPath(const std::string& file);
    // The pixels of `path`: preloaded when it was, else decoded now.
    bool decodeFor(const std::string& path, detail::DecodedImage& image, std::string& error);

    std::unordered_map<std::string, RefPtr<Texture>> byPath_;
    // The texture each name gave, while the search paths stand: sprites of the same picture are
    // made many times a frame (bullets, flashes, effects), each asking by name.
    struct Named {
        Texture* texture;
        unsigned long searchGeneration;
    };
    std::unordered_map<std::string, Named> byName_;
    std::unique_ptr<detail::ImageDecodeQueue> decodes_;
    std::vector<std::string> missing_;
    RefPtr<Texture> placeholder_;
    int maxSide_ = kDefaultMaxTextureSide;
};

} // namespace engine
