// The GLES 2.0 renderer: quads stream into one CPU array and go to the GPU in as few draw calls
// as the texture / blend / clip changes allow. The clipping nodes' layers are the ClipStack's;
// transitions capture into a CaptureTarget.
#pragma once

#include "engine/core/Ref.h"
#include "engine/render/RenderContext.h"
#include "engine/render/gl/detail/CaptureTarget.h"
#include "engine/render/gl/detail/ClipStack.h"
#include "engine/render/gl/detail/QuadClip.h"
#include "engine/render/gl/detail/SpriteProgram.h"
#include "engine/render/gl/detail/TextureStore.h"

#include <GLES2/gl2.h>

#include <memory>
#include <vector>

namespace engine::gl {

class GlRenderer final : public RenderContext, private ClipStack::Batch {
public:
    struct Options {
        // Pack small textures into shared atlas pages (fewer draw calls).
        bool atlas = true;
    };

    // Needs a current GLES 2.0 context. Null (and a log line) when the shaders do not build.
    static std::unique_ptr<GlRenderer> create(const Options& options);
    ~GlRenderer() override;

    void beginFrame(const Size& framePixels, const Size& designPoints) override;
    void setViewport(const Rect& framePixels) override { viewport_ = framePixels; }
    void endFrame() override;
    void drawQuad(const Texture* texture, const Quad& quad, BlendMode blend) override;
    void pushClip(bool inverted, float alphaThreshold) override;
    void endStencilShape() override;
    void popClip() override;
    void beginCapture() override;
    void endCapture() override;
    void drawCaptureRadial(float sweptFraction) override;
    // Reads the default framebuffer. On a window this must happen before present(); the
    // off-screen surface keeps its pixels after presenting.
    bool saveScreenshot(const std::string& pngPath) override;
    RenderStats lastFrameStats() const override { return last_; }

    // The platform tells us when the back buffer was handed to the screen.
    void framePresented() { presented_ = true; }
    void setBackBufferPreserved(bool preserved) { backBufferPreserved_ = preserved; }
    size_t atlasPageCount() const { return store_->pageCount(); }
    // Texels a side of an atlas page (the first starts smaller and grows).
    int atlasPageSide(size_t page) const { return store_->pageSide(page); }
    bool hasAlphaTestProgram() const { return clips_.hasAlphaTestProgram(); }
    // Off: every clip goes through the stencil (the reference the CPU clipping is checked against).
    void setClipOnCpu(bool enabled) { clips_.setClipOnCpu(enabled); }

    // Draws nothing, in the state of a frame's first draws (a textured quad without and with
    // blending), so that the driver makes its drawing code for them now rather than in the first
    // frame. Issues GL calls only and changes nothing of the renderer itself, so it may run on
    // another thread that has the context current while this renderer waits unused.
    void warmUpDrawing() const;

private:
    GlRenderer() = default;
    bool init(const Options& options);
    struct Run {
        size_t count = 0;
        float area = 0.f; // design points covered (overlaps counted twice)
        bool opaque = false;
    };

    // The buffers, the vertex layout, the fixed switches, then bindFrameState.
    void bindPipeline();
    // What a frame may leave changed: blending on with the current blend, the plain program.
    void bindFrameState();
    void flush() override;
    void drawRange(size_t firstQuad, size_t quads, bool blended);
    void setBlending(bool enabled);
    bool outsideFrame(const Quad& quad) const;
    // drawQuad without counting it as a quad of the scene.
    void appendQuad(const Texture* texture, const Quad& quad, BlendMode blend) override;
    void setBlend(BlendMode blend);
    void setProjection(float designW, float designH);
    // The design area's place on the screen for this frame.
    void applyScreenViewport();
    // Covers the whole design area at the current stencil state.
    void coverDesignArea() override;
    void usePlainProgram() override;
    PixelAxis pixelAxisX() const override;
    PixelAxis pixelAxisY() const override;

    static constexpr size_t kMaxQuads = 4096; // 16-bit indices allow up to 16384

    std::unique_ptr<TextureStore> store_;
    std::unique_ptr<SpriteProgram> plain_;
    GLuint vbo_ = 0, ibo_ = 0;
    GLint defaultFramebuffer_ = 0;
    std::vector<QuadVertex> vertices_;
    size_t quadCount_ = 0;
    // The pending quads as runs of opaque and see-through ones, in drawing order.
    std::vector<Run> runs_;
    // An opaque run covering at least this much is worth a draw call of its own without blending.
    float minUnblendedArea_ = 0.f;
    bool blending_ = true;
#ifdef __EMSCRIPTEN__
    bool pipelineBound_ = false; // see bindPipeline
#endif
    float projectionX_ = 1.f, projectionY_ = 1.f;

    GLuint batchTexture_ = 0;
    BlendMode blend_ = BlendMode::PREMULTIPLIED;
    // The texture of the previous quad and where it lives (most quads repeat their neighbour's).
    const Texture* lastTexture_ = nullptr;
    unsigned lastHandle_ = 0, lastVersion_ = 0, lastEpoch_ = 0;
    TextureBinding lastBinding_;

    int frameW_ = 0, frameH_ = 0;
    Rect viewport_; // as set, origin top-left; empty = whole frame
    int viewX_ = 0, viewY_ = 0, viewW_ = 0, viewH_ = 0; // in GL's bottom-up pixels
    float designW_ = 0.f, designH_ = 0.f;

    CaptureTarget capture_;
    bool capturing_ = false;

    bool presented_ = false, backBufferPreserved_ = false;
    RenderStats current_, last_;
    ClipStack clips_{*this, current_};
    unsigned uploadsAtFrameStart_ = 0;
};

} // namespace engine::gl
