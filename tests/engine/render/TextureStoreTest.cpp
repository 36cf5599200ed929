// The atlas store on its own, in the off-screen window's GL context: what lands in the pages is
// read back through a framebuffer, so the checks see the texels the sprites would sample.
#include "RenderTestSupport.h"

#include "engine/render/gl/detail/AtlasShelves.h"
#include "engine/render/gl/detail/TextureStore.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace engine;
using engine::gl::AtlasShelves;
using engine::gl::TextureBinding;
using engine::gl::TextureStore;

namespace {

constexpr int kPage = 256;

// Every image different in every texel, so a slot shown with the wrong image or overwritten by a
// neighbour is caught.
Texture* numberedTexture(int id, int w, int h) {
    return render_test::patternTexture(w, h, [id](int x, int y) {
        return Color4B(uint8_t(id), uint8_t(x * 7 + y), uint8_t((id >> 8) * 64 + y * 3), 255);
    });
}

// How many texels of a texture's slot differ from its pixels.
int wrongTexels(const std::vector<uint8_t>& got, const Texture& t) {
    const std::vector<uint8_t>& want = t.pixels();
    int wrong = 0;
    for (size_t i = 0; i + 3 < want.size() && i + 3 < got.size(); i += 4)
        wrong += std::equal(&want[i], &want[i] + 4, &got[i]) ? 0 : 1;
    return wrong;
}

// The texels a binding points at, rows from the image's top.
std::vector<uint8_t> readBack(const TextureBinding& b, int w, int h) {
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, b.name, 0);
    std::vector<uint8_t> texels(size_t(w) * size_t(h) * 4);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(int(std::lround(b.u0 * kPage)), int(std::lround(b.v0 * kPage)), w, h, GL_RGBA,
                     GL_UNSIGNED_BYTE, texels.data());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
    glDeleteFramebuffers(1, &fbo);
    return texels;
}

class TextureStoreTest : public render_test::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // The store takes the cache's destroyed-texture hook while it lives; the window's
        // renderer gets it back afterwards.
        rendererHook_ = TextureCache::instance().onTextureDestroyed;
    }
    void TearDown() override {
        TextureCache::instance().onTextureDestroyed = rendererHook_;
        RenderFixture::TearDown();
    }
    std::function<void(Texture*)>* rendererHook_ = nullptr;
};

TEST_F(TextureStoreTest, ABrokenUpPageIsPackedAfreshAndEveryLiveImageKeepsItsPixels) {
    std::vector<RefPtr<Texture>> live;
    std::vector<int> ids;
    {
        TextureStore::Options options;
        options.pageSize = kPage;
        TextureStore store(options);
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));

        // A 30 x 14 image takes a 32 x 16 slot (a texel of padding all round): as many as an
        // empty page holds fill the first page exactly.
        AtlasShelves probe(kPage, 8, 8);
        AtlasShelves::Slot slot;
        int capacity = 0;
        while (probe.allocate(32, 16, slot))
            ++capacity;
        ASSERT_GT(capacity, 40);
        for (int id = 0; id < capacity; ++id) {
            live.emplace_back(numberedTexture(id, 30, 14));
            ids.push_back(id);
            store.resolve(*live.back());
        }
        ASSERT_EQ(store.pageCount(), 1u);

        // Labels that came and went: three of every four go, scattered over every shelf, so no
        // shelf empties and no gap is taller than a small image.
        std::vector<RefPtr<Texture>> kept;
        std::vector<int> keptIds;
        for (size_t i = 0; i < live.size(); ++i) {
            if ((i * 5 + i / 8) % 4 == 0) {
                kept.push_back(live[i]);
                keptIds.push_back(ids[i]);
            }
        }
        live.swap(kept);
        ids.swap(keptIds);
        kept.clear();
        AutoreleasePool::instance().drain();
        ASSERT_LT(store.packedArea() * 100, long(kPage) * kPage * 60) << "mostly free";

        // A tall panel fits in none of the gaps: with the page mostly free the live images are
        // packed afresh instead of opening a second page.
        live.emplace_back(numberedTexture(250, 60, 60));
        ids.push_back(250);
        const unsigned epochBefore = store.epoch();
        store.resolve(*live.back());
        EXPECT_EQ(store.pageCount(), 1u);
        EXPECT_NE(store.epoch(), epochBefore) << "bindings handed out before are invalid";

        // Each survivor is uploaded again from its pixels in memory when next used.
        const unsigned uploadsBefore = store.uploads();
        std::vector<TextureBinding> bindings;
        for (const RefPtr<Texture>& t : live)
            bindings.push_back(store.resolve(*t));
        EXPECT_EQ(store.uploads() - uploadsBefore, unsigned(live.size() - 1))
            << "all but the panel, which was packed first";
        EXPECT_EQ(store.pageCount(), 1u);

        // And a few more rounds of the same churn never need a second page.
        int nextId = 300;
        for (int round = 0; round < 4; ++round) {
            for (int n = 0; n < capacity / 2; ++n, ++nextId) {
                live.emplace_back(numberedTexture(nextId, 30, 14));
                ids.push_back(nextId);
                store.resolve(*live.back());
            }
            for (size_t i = live.size(); i-- > 1;)
                if (i % 3 != 0) {
                    live.erase(live.begin() + long(i));
                    ids.erase(ids.begin() + long(i));
                }
            AutoreleasePool::instance().drain();
            live.emplace_back(numberedTexture(nextId, 62, 58));
            ids.push_back(nextId++);
            store.resolve(*live.back());
            ASSERT_EQ(store.pageCount(), 1u) << "round " << round;
        }
        bindings.clear();
        for (const RefPtr<Texture>& t : live)
            bindings.push_back(store.resolve(*t));
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        for (size_t i = 0; i < live.size(); ++i) {
            const Texture& t = *live[i];
            EXPECT_EQ(wrongTexels(readBack(bindings[i], t.getPixelsWide(), t.getPixelsHigh()), t),
                      0)
                << "image " << ids[i];
        }
        // The store goes before the images it holds: they must not point into it.
    }
    for (const RefPtr<Texture>& t : live)
        EXPECT_EQ(t->backendHandle, 0u);
}

} // namespace
