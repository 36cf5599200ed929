/*
 * Builds textures from RGBA8 pixels and shares them between callers. A request by name goes
 * through the name map, then the path map, and only then to a decode, which uses a preloaded
 * result when one is waiting. The path map holds the strong references while the name map holds
 * bare pointers into it, so the two must be emptied together. Names that cannot be resolved or
 * decoded end at one shared placeholder.
 */
#include "engine/core/Texture.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/detail/ImageDecode.h"
#include "engine/core/detail/ImageDecodeQueue.h"

#include <algorithm>
#include <thread>

namespace engine {

namespace {

constexpr int kPlaceholderSize = 32;
constexpr int kPlaceholderCheck = 8;

std::vector<uint8_t> checkerPixels() {
    std::vector<uint8_t> px(size_t(kPlaceholderSize) * kPlaceholderSize * 4);
    for (int y = 0; y < kPlaceholderSize; ++y) {
        for (int x = 0; x < kPlaceholderSize; ++x) {
            // Adding the two cell indices alternates the colours in both directions: pixel (8, 0)
            // gives 1 + 0, odd, so black; (8, 8) gives 1 + 1, even, so magenta.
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

// Makes the buffer exactly width * height * 4 bytes, which alphaAt() relies on when it indexes
// without checking the buffer. A 2 x 2 image needs 16 bytes: 12 given are padded with four zeros,
// 20 are cut. Negative sides count as 0, the same clamp the callers apply to the stored size.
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
    // The pool takes over the reference from new, so a caller that wants to keep the texture must
    // hold its own.
    t->autorelease();
    return t;
}

Texture::~Texture() {
    // The hook is a pointer to a std::function, so both the pointer and the function it points to
    // may be empty. It receives an object already being destroyed and must not keep the pointer.
    auto* hook = TextureCache::instance().onTextureDestroyed;
    if (hook && *hook)
        (*hook)(this);
}

uint8_t Texture::alphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    // Alpha is the fourth byte of a pixel: in a 32 wide texture, (1, 2) reads byte (2 * 32 + 1) *
    // 4 + 3 = 263.
    return pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4 + 3];
}

void Texture::replacePixels(int width, int height, std::vector<uint8_t> rgbaPremultiplied) {
    fitPixels(width, height, rgbaPremultiplied);
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_ = std::move(rgbaPremultiplied);
    // Moves on even when the size stays the same; sprites also compare it before reusing their
    // corner coordinates.
    ++version_;
}

namespace {

// Two threads decode the first scene beside the main thread's window and context work; more
// would mostly wait for the largest picture. None where there are no threads to spare.
int preloadWorkers() {
#ifdef __EMSCRIPTEN__
    return 0;
#else
    const int cores = int(std::thread::hardware_concurrency());
    // hardware_concurrency() may return 0 when the count is unknown, and the clamp turns the
    // resulting -1 into no workers. One core gives 0, two give 1, three or more give 2.
    return std::clamp(cores - 1, 0, 2);
#endif
}

} // namespace

TextureCache::TextureCache() : decodes_(std::make_unique<detail::ImageDecodeQueue>()) {}

// Defined here because the header only declares ImageDecodeQueue, and unique_ptr needs the full
// type to delete it.
TextureCache::~TextureCache() = default;

TextureCache& TextureCache::instance() {
    // Never destroyed, so no texture dies during static destruction after its backend.
    static auto* cache = new TextureCache();
    return *cache;
}

Texture* TextureCache::addImage(const std::string& file) {
    const unsigned long generation = FileUtils::instance().searchGeneration();
    if (auto it = byName_.find(file); it != byName_.end()) {
        if (it->second.searchGeneration == generation)
            return it->second.texture;
        // A changed generation means the name may now resolve to another file. The stale entry has
        // to go first, as emplace() below would not overwrite it.
        byName_.erase(it);
    }
    Texture* texture = addImageByPath(file);
    // The placeholder is not remembered by name, so a name that failed is resolved again at its
    // next request.
    if (texture != placeholder_.get())
        byName_.emplace(file, Named{texture, generation});
    return texture;
}

Texture* TextureCache::addImageByPath(const std::string& file) {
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
    if (!decodeFor(path, image, error)) {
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
    // This reference keeps the texture alive beyond the autorelease pool and backs the bare
    // pointer in byName_.
    byPath_.emplace(path, RefPtr<Texture>(t));
    return t;
}

bool TextureCache::decodeFor(const std::string& path, detail::DecodedImage& image,
                             std::string& error) {
    detail::ImageDecodeQueue::Result ready;
    // Preloads start before the renderer has said how large a texture it holds: a picture
    // past that is decoded again, to be refused as it would have been.
    if (!decodes_->take(path, ready) ||
        (ready.ok && (ready.image.width > maxSide_ || ready.image.height > maxSide_)))
        return detail::decodeImageFile(path, {maxSide_, kMaxTexturePixels}, image, error);
    // A failed preload is final too: its error goes to the caller and the file is not decoded a
    // second time.
    image = std::move(ready.image);
    error = std::move(ready.error);
    return ready.ok;
}

void TextureCache::preloadImages(const std::vector<std::string>& files) {
    const FileUtils& fileUtils = FileUtils::instance();
    std::vector<std::string> paths;
    for (const std::string& file : files) {
        if (!fileUtils.isFileExist(file))
            continue;
        std::string path = fileUtils.fullPathForFilename(file);
        // addImageByPath() answers from byPath_ before it asks for decoded pixels, so preloading a
        // held path would be wasted work.
        if (!byPath_.count(path))
            paths.push_back(std::move(path));
    }
    decodes_->start(paths, {maxSide_, kMaxTexturePixels}, preloadWorkers());
}

// Tries the key as a resolved path before searching. A file that resolves but was not loaded gives
// null; one that failed to decode gives the placeholder stored under its path.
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

// Textures still referenced elsewhere live on, but the next addImage() of the same file creates a
// new one. The placeholder is kept, and clearing missing_ lets missing names be logged again.
void TextureCache::removeAll() {
    decodes_->clear();
    byPath_.clear();
    byName_.clear();
    missing_.clear();
}

} // namespace engine
