// GPU copies of engine textures. Small textures (labels, icons, tiles, separate sprite images)
// are packed into shared atlas pages so that sprites from different images still batch into one
// draw call; large ones (sheets, backgrounds) get a GL texture of their own. Every page keeps a
// white texel for solid-colour quads and a transparent one for empty textures.
//
// A texture is uploaded on first use and again whenever Texture::version() moves past the
// version stored in Texture::backendVersion. Texture::backendHandle holds our entry index + 1.
#pragma once

#include "engine/core/Texture.h"
#include "engine/render/gl/detail/AtlasShelves.h"

#include <GLES2/gl2.h>

#include <functional>
#include <vector>

namespace engine::gl {

// Where a texture's pixels live: the GL texture and the mapping of the texture's own 0..1
// coordinates into it (u' = u0 + u * su).
struct TextureBinding {
    GLuint name = 0;
    float u0 = 0.f, v0 = 0.f, su = 1.f, sv = 1.f;
    // Every texel has full alpha: at full opacity the quad covers what is below it, so it can be
    // drawn without blending.
    bool opaque = false;
};

class TextureStore {
public:
    struct Options {
        bool atlas = true;   // pack small textures into shared pages
        int pageSize = 2048; // clamped to GL_MAX_TEXTURE_SIZE
        // The first page starts this large (at most pageSize) and grows to pageSize when it is
        // full: a first frame needs far less than a page of 16 MB made up front.
        int firstPageSize = 1024;
        // When all are full, or a new page is needed while the pages are mostly free space,
        // every page is emptied and refilled on use.
        int maxPages = 4;
        // Textures up to this high and up to twice as wide are packed (wide panels and label
        // sheets share the page; tall images would leave most of their shelf empty).
        int maxPacked = 512;
    };

    explicit TextureStore(const Options& options);
    ~TextureStore();
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;

    // Called before GL storage that quads of the pending batch may point at is rewritten.
    std::function<void()> flushPending;
    // Incremented by the renderer after every flush: tells which entries the pending batch uses.
    unsigned batchSerial = 1;

    TextureBinding resolve(const Texture& texture);
    // The white texel of `preferred` when it is an atlas page, else of the first page.
    TextureBinding white(GLuint preferred);
    void textureDestroyed(Texture* texture);
    unsigned uploads() const { return uploads_; }
    // Changes whenever a binding handed out earlier may have become invalid.
    unsigned epoch() const { return epoch_; }
    size_t pageCount() const { return pages_.size(); }
    int pageSide(size_t page) const { return page < pages_.size() ? pages_[page].size : 0; }
    // Texels of the atlas pages held by live textures' slots (padding included).
    long packedArea() const;

private:
    struct Page {
        GLuint name = 0;
        int size = 0;
        AtlasShelves space;
        // The batch serial when a slot of this page was last given back: space handed out again
        // while that batch is pending may still be sampled by its quads.
        unsigned releasedInBatch = 0;
    };
    struct Entry {
        Texture* texture = nullptr; // null: free slot
        GLuint ownName = 0;
        int page = -1;
        AtlasShelves::Slot slot;
        TextureBinding binding;
        unsigned usedInBatch = 0;
        bool stale = false;
    };

    Entry& entryFor(Texture& texture);
    void upload(Entry& e, const Texture& texture);
    void uploadPacked(Entry& e, const Texture& texture);
    void uploadOwn(Entry& e, const Texture& texture);
    void flushIfPendingUses(const Entry& e);
    bool allocate(int w, int h, int& page, AtlasShelves::Slot& slot);
    void releaseSlot(Entry& e);
    bool mostlyFreeButFragmented() const;
    void addPage();
    bool growFirstPage();
    void makePageStorage(const Page& page);
    const Page& firstPage();
    void emptyAllPages();
    TextureBinding texelOf(const Page& page, int x) const;

    Options options_;
    std::vector<Page> pages_;
    std::vector<Entry> entries_;
    std::vector<size_t> freeEntries_;
    std::vector<uint8_t> scratch_;
    std::function<void(Texture*)> destroyedHook_;
    unsigned uploads_ = 0;
    unsigned epoch_ = 1;
};

} // namespace engine::gl
