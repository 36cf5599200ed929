#include "engine/render/gl/detail/TextureStore.h"

#include "engine/core/Log.h"
#include "engine/render/gl/detail/GlCheck.h"
#include "engine/render/gl/detail/GlState.h"

#include <algorithm>
#include <cstring>

namespace engine::gl {

namespace {

// Each page starts with an 8 x 8 block: the left half white, the right half transparent.
constexpr int kReserved = 8;
constexpr int kWhiteX = 2, kClearX = 6, kReservedMidY = 4;

// One texel of padding around packed images, copied from their edge, keeps linear filtering
// from bleeding neighbours into a sprite's border.
constexpr int kPad = 1;

// Packed slots are this many texels wide or a multiple of it.
constexpr int kSlotStep = 8;

void setSampling() {
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
}

bool allOpaque(const Texture& t) {
    const std::vector<uint8_t>& px = t.pixels();
    for (size_t i = 3; i < px.size(); i += 4)
        if (px[i] != 255)
            return false;
    return true;
}

bool hasPixels(const Texture& t) {
    return t.getPixelsWide() > 0 && t.getPixelsHigh() > 0 &&
           t.pixels().size() >= size_t(t.getPixelsWide()) * size_t(t.getPixelsHigh()) * 4;
}

} // namespace

TextureStore::TextureStore(const Options& options) : options_(options) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    options_.pageSize = std::min(options_.pageSize, int(maxSize));
    // Images and labels are held to what this context can hold.
    TextureCache::instance().setMaxTextureSide(int(maxSize));
    options_.firstPageSize = std::clamp(options_.firstPageSize, 2 * kReserved, options_.pageSize);
    options_.maxPacked = std::min(options_.maxPacked, options_.pageSize / 4);
    options_.maxPages = std::max(options_.maxPages, 1);
    destroyedHook_ = [this](Texture* t) { textureDestroyed(t); };
    TextureCache::instance().onTextureDestroyed = &destroyedHook_;
}

TextureStore::~TextureStore() {
    auto& cache = TextureCache::instance();
    if (cache.onTextureDestroyed == &destroyedHook_)
        cache.onTextureDestroyed = nullptr;
    // Textures outlive the GL context; make sure a later renderer uploads them afresh.
    for (Entry& e : entries_) {
        if (!e.texture)
            continue;
        e.texture->backendHandle = 0;
        e.texture->backendVersion = 0;
        if (e.ownName)
            glState().deleteTexture(e.ownName);
    }
    for (Page& p : pages_)
        glState().deleteTexture(p.name);
}

void TextureStore::addPage() {
    const int size = pages_.empty() ? options_.firstPageSize : options_.pageSize;
    Page page{0, size, AtlasShelves(size, kReserved, kReserved), 0};
    GL_CHECK(glGenTextures(1, &page.name));
    makePageStorage(page);
    pages_.push_back(std::move(page));
}

// The page's texels, left undefined (every slot is uploaded before it is drawn from), and the
// reserved block.
void TextureStore::makePageStorage(const Page& page) {
    glState().bindTexture(page.name);
    setSampling();
    GL_CHECK(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, page.size, page.size, 0, GL_RGBA,
                          GL_UNSIGNED_BYTE, nullptr));
    std::vector<uint8_t> block(kReserved * kReserved * 4, 0);
    for (int y = 0; y < kReserved; ++y)
        std::memset(&block[size_t(y * kReserved) * 4], 255, kReserved / 2 * 4);
    GL_CHECK(glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kReserved, kReserved, GL_RGBA,
                             GL_UNSIGNED_BYTE, block.data()));
}

// A full first page smaller than the others becomes one of their size, packed afresh: every
// texture on it is uploaded again on its next use (its pixels are in memory).
bool TextureStore::growFirstPage() {
    if (pages_.empty() || pages_.front().size >= options_.pageSize)
        return false;
    ++epoch_;
    // Pending quads point into the page at its old size.
    if (flushPending)
        flushPending();
    Page& page = pages_.front();
    page.size = options_.pageSize;
    page.space = AtlasShelves(page.size, kReserved, kReserved);
    page.releasedInBatch = 0;
    for (Entry& e : entries_) {
        if (e.texture && e.page == 0) {
            e.stale = true;
            e.page = -1;
        }
    }
    makePageStorage(page);
    logTagged(LogLevel::DEBUG, "render", "the first texture atlas page grew to %d", page.size);
    return true;
}

bool TextureStore::mostlyFreeButFragmented() const {
    // Images that come and go in many sizes leave gaps no new image fits. Packing the live
    // images afresh (from their pixels in memory) is cheaper than another page for every draw
    // to switch to, and keeps the pages bounded however long the game runs.
    long pagesArea = 0;
    for (const Page& p : pages_)
        pagesArea += long(p.size) * p.size;
    return !pages_.empty() && packedArea() * 5 < pagesArea * 3;
}

long TextureStore::packedArea() const {
    long area = 0;
    for (const Page& p : pages_)
        area += p.space.usedArea();
    return area;
}

TextureBinding TextureStore::texelOf(const Page& page, int x) const {
    float s = float(page.size);
    return {page.name, (float(x) + 0.5f) / s, (float(kReservedMidY) + 0.5f) / s, 0.f,
            0.f,       x == kWhiteX};
}

const TextureStore::Page& TextureStore::firstPage() {
    // Made on first use: a frame of large images only needs no page at all.
    if (pages_.empty())
        addPage();
    return pages_.front();
}

TextureBinding TextureStore::white(GLuint preferred) {
    for (const Page& p : pages_)
        if (p.name == preferred)
            return texelOf(p, kWhiteX);
    return texelOf(firstPage(), kWhiteX);
}

TextureStore::Entry& TextureStore::entryFor(Texture& texture) {
    unsigned h = texture.backendHandle;
    if (h > 0 && h <= entries_.size() && entries_[h - 1].texture == &texture)
        return entries_[h - 1];
    size_t index;
    if (!freeEntries_.empty()) {
        index = freeEntries_.back();
        freeEntries_.pop_back();
        entries_[index] = Entry{};
    } else {
        index = entries_.size();
        entries_.emplace_back();
    }
    entries_[index].texture = &texture;
    texture.backendHandle = unsigned(index + 1);
    texture.backendVersion = 0;
    return entries_[index];
}

TextureBinding TextureStore::resolve(const Texture& constTexture) {
    // The backend slots of a texture belong to the renderer; the texture itself is never const.
    Texture& texture = const_cast<Texture&>(constTexture);
    Entry& e = entryFor(texture);
    if (e.stale || texture.backendVersion != texture.version()) {
        upload(e, texture);
        texture.backendVersion = texture.version();
        e.stale = false;
    }
    e.usedInBatch = batchSerial;
    return e.binding;
}

void TextureStore::flushIfPendingUses(const Entry& e) {
    if (e.usedInBatch == batchSerial && flushPending)
        flushPending();
}

void TextureStore::upload(Entry& e, const Texture& texture) {
    ++uploads_;
    if (!hasPixels(texture)) {
        e.binding = texelOf(firstPage(), kClearX);
        return;
    }
    bool packed = options_.atlas && texture.getPixelsWide() <= 2 * options_.maxPacked &&
                  texture.getPixelsHigh() <= options_.maxPacked;
    if (packed)
        uploadPacked(e, texture);
    else
        uploadOwn(e, texture);
    e.binding.opaque = allOpaque(texture);
}

void TextureStore::uploadOwn(Entry& e, const Texture& texture) {
    releaseSlot(e);
    if (e.ownName)
        flushIfPendingUses(e);
    else
        GL_CHECK(glGenTextures(1, &e.ownName));
    glState().bindTexture(e.ownName);
    setSampling();
    GL_CHECK(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture.getPixelsWide(),
                          texture.getPixelsHigh(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                          texture.pixels().data()));
    e.binding = {e.ownName, 0.f, 0.f, 1.f, 1.f};
}

void TextureStore::uploadPacked(Entry& e, const Texture& texture) {
    const int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    const int pw = w + 2 * kPad, ph = h + 2 * kPad;
    if (e.ownName) {
        flushIfPendingUses(e);
        glState().deleteTexture(e.ownName);
        e.ownName = 0;
    }
    bool inPlace = e.page >= 0 && !e.stale && pw <= e.slot.w && ph <= e.slot.h;
    if (inPlace) {
        flushIfPendingUses(e);
    } else {
        releaseSlot(e);
        // Labels change width with their text: a little room to the right lets most changes
        // re-render in place.
        const int slotW = (pw + kSlotStep - 1) / kSlotStep * kSlotStep;
        int page = -1;
        AtlasShelves::Slot slot;
        if (!allocate(slotW, ph, page, slot)) {
            emptyAllPages();
            allocate(slotW, ph, page, slot); // an empty page always has room for one image
        }
        e.page = page;
        e.slot = slot;
    }

    // Copy with the edge rows and columns repeated into the padding.
    scratch_.resize(size_t(pw) * size_t(ph) * 4);
    const uint8_t* src = texture.pixels().data();
    for (int row = 0; row < ph; ++row) {
        int sy = std::clamp(row - kPad, 0, h - 1);
        uint8_t* dst = &scratch_[size_t(row) * size_t(pw) * 4];
        const uint8_t* line = src + size_t(sy) * size_t(w) * 4;
        std::memcpy(dst, line, 4);
        std::memcpy(dst + 4 * kPad, line, size_t(w) * 4);
        std::memcpy(dst + size_t(w + kPad) * 4, line + size_t(w - 1) * 4, 4);
    }
    const Page& page = pages_[size_t(e.page)];
    glState().bindTexture(page.name);
    GL_CHECK(glTexSubImage2D(GL_TEXTURE_2D, 0, e.slot.x, e.slot.y, pw, ph, GL_RGBA,
                             GL_UNSIGNED_BYTE, scratch_.data()));
    float s = float(page.size);
    e.binding = {page.name, float(e.slot.x + kPad) / s, float(e.slot.y + kPad) / s, float(w) / s,
                 float(h) / s};
}

bool TextureStore::allocate(int w, int h, int& pageIndex, AtlasShelves::Slot& slot) {
    for (size_t i = 0; i <= pages_.size(); ++i) {
        if (i == pages_.size()) {
            if (growFirstPage()) {
                i = size_t(-1); // look again, from the grown page
                continue;
            }
            if (int(pages_.size()) >= options_.maxPages || mostlyFreeButFragmented())
                return false; // the caller empties the pages and packs afresh
            addPage();
        }
        Page& page = pages_[i];
        if (!page.space.allocate(w, h, slot))
            continue;
        // The space may have belonged to a texture that quads of the pending batch still show.
        if (page.releasedInBatch == batchSerial && flushPending)
            flushPending();
        pageIndex = int(i);
        return true;
    }
    return false;
}

void TextureStore::releaseSlot(Entry& e) {
    if (e.page < 0 || e.stale)
        return;
    Page& page = pages_[size_t(e.page)];
    page.space.release(e.slot);
    if (e.usedInBatch == batchSerial)
        page.releasedInBatch = batchSerial;
    e.page = -1;
    e.slot = {};
}

void TextureStore::emptyAllPages() {
    ++epoch_;
    // Pending quads may point into any page.
    if (flushPending)
        flushPending();
    for (Page& p : pages_)
        p.space.clear();
    for (Entry& e : entries_) {
        if (e.texture && e.page >= 0) {
            e.stale = true;
            e.page = -1;
        }
    }
    logTagged(LogLevel::DEBUG, "render", "texture atlas pages were packed afresh");
}

void TextureStore::textureDestroyed(Texture* texture) {
    unsigned h = texture->backendHandle;
    if (h == 0 || h > entries_.size() || entries_[h - 1].texture != texture)
        return;
    ++epoch_;
    Entry& e = entries_[h - 1];
    if (e.ownName) {
        flushIfPendingUses(e);
        glState().deleteTexture(e.ownName);
    }
    releaseSlot(e);
    e = Entry{};
    freeEntries_.push_back(h - 1);
}

} // namespace engine::gl
