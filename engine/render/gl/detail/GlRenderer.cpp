/*
 * Draws textured quads in batches: drawQuad() drops those outside the design area, lets the clip
 * stack cut, hold or drop the rest, and appendQuad() queues what remains until flush() uploads it.
 * A batch has one texture and one blend mode, so a change of either flushes first, and so must any
 * code that alters GL state the queued quads depend on. The clip stack draws its stencil shapes
 * back through appendQuad(), flush() and coverDesignArea(). beginFrame() sets the sizes,
 * projection and GL state that everything up to endFrame() relies on; a capture in between sends
 * the same path into an offscreen target.
 */
#include "engine/render/gl/detail/GlRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/gl/detail/GlCheck.h"
#include "engine/render/gl/detail/GlState.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine::gl {

// Two position floats, two texture coordinates and four colour bytes: 8 + 8 + 4, without padding.
static_assert(sizeof(QuadVertex) == 20, "vertices are uploaded as they are");

// GL keeps an error until it is asked for, so one raised by a call outside GL_CHECK is reported
// against the next checked call.
void reportGlError(unsigned error, const char* call, const char* file, int line) {
    logTagged(LogLevel::ERROR, "render", "GL error 0x%04x after %s (%s:%d)", error, call, file,
              line);
}

// The destructor also runs when init() fails part way, so it has to cope with buffers that were
// never made.
std::unique_ptr<GlRenderer> GlRenderer::create(const Options& options) {
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    if (!r->init(options))
        return nullptr;
    return r;
}

bool GlRenderer::init(const Options& options) {
    // A new context: none of its state has been set through here yet.
    glState().forget();
    // The alpha-test build waits for the first stencil shape that needs it.
    plain_ = std::make_unique<SpriteProgram>(false);
    if (!plain_->valid()) {
        logTagged(LogLevel::ERROR, "render", "the sprite shader did not build; no renderer");
        return false;
    }
    // The screen's framebuffer is not 0 on every platform. Whichever is bound now is taken for it,
    // so init() must run before anything else binds one.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &defaultFramebuffer_);

    TextureStore::Options storeOptions;
    storeOptions.atlas = options.atlas;
    store_ = std::make_unique<TextureStore>(storeOptions);
    // Lets the store have the queued quads drawn before it goes on. The callback holds `this`, so
    // the store must not outlive the renderer.
    store_->flushPending = [this] { flush(); };

    // Sized once: appendQuad() writes by index and flushes at kMaxQuads. Indices are 16 bits wide,
    // so kMaxQuads can be at most 16384 (last vertex 65535).
    vertices_.resize(kMaxQuads * 4);
    std::vector<GLushort> indices(kMaxQuads * 6);
    for (size_t q = 0; q < kMaxQuads; ++q) {
        // Corners arrive bottom-left, bottom-right, top-left, top-right.
        GLushort base = GLushort(q * 4);
        // Two triangles sharing the diagonal from bottom-right to top-left. Quad 2 has base 8 and
        // gets 8, 9, 10 and 10, 9, 11.
        GLushort* i = &indices[q * 6];
        i[0] = base;
        i[1] = GLushort(base + 1);
        i[2] = GLushort(base + 2);
        i[3] = GLushort(base + 2);
        i[4] = GLushort(base + 1);
        i[5] = GLushort(base + 3);
    }
    GL_CHECK(glGenBuffers(1, &vbo_));
    GL_CHECK(glGenBuffers(1, &ibo_));
    GL_CHECK(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_));
    GL_CHECK(glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)),
                          indices.data(), GL_STATIC_DRAW));
    bindPipeline();
    return true;
}

// Draws one invisible quad without blending and one with it, the two states flush() switches
// between, because drivers may put off part of their shader work until the first draw in a given
// state. Needs init() to have bound the index buffer and the vertex layout.
void GlRenderer::warmUpDrawing() const {
    // A texture sampled as the frame's are.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const uint8_t texels[2 * 2 * 4] = {};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // The default minifying filter expects mipmaps; without this the texture would be incomplete
    // and not sampled as a frame's are.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Four corners on one point: the quad covers no pixel whatever the projection.
    const QuadVertex corners[4] = {};
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STREAM_DRAW);
    plain_->use();
    glDisable(GL_BLEND);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    glEnable(GL_BLEND);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    // Hands the commands to the driver now without waiting for them to finish.
    glFlush();
    // The blend stays on, as bindPipeline leaves it; every frame binds its own textures.
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
}

// Deletes GL objects, so the context they were made in must still be current.
GlRenderer::~GlRenderer() {
    capture_.release();
    store_.reset();
    if (vbo_)
        glDeleteBuffers(1, &vbo_);
    if (ibo_)
        glDeleteBuffers(1, &ibo_);
}

void GlRenderer::bindPipeline() {
#ifdef __EMSCRIPTEN__
    // In a page nothing but this renderer draws in its context, and each GL call is a crossing
    // into the browser: the buffers, the vertex layout and the fixed switches stay as init set
    // them. Elsewhere another program's drawing may share the context, so every frame sets them.
    if (pipelineBound_) {
        bindFrameState();
        return;
    }
    pipelineBound_ = true;
#endif
    // Must come before the attribute pointers, which refer to the buffer bound at the moment they
    // are set.
    GL_CHECK(glBindBuffer(GL_ARRAY_BUFFER, vbo_));
    GL_CHECK(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_));
    const GLsizei stride = sizeof(QuadVertex);
    GL_CHECK(glEnableVertexAttribArray(SpriteProgram::kPosition));
    GL_CHECK(glEnableVertexAttribArray(SpriteProgram::kTexcoord));
    GL_CHECK(glEnableVertexAttribArray(SpriteProgram::kColor));
    GL_CHECK(glVertexAttribPointer(SpriteProgram::kPosition, 2, GL_FLOAT, GL_FALSE, stride,
                                   reinterpret_cast<const void*>(offsetof(QuadVertex, pos))));
    GL_CHECK(glVertexAttribPointer(SpriteProgram::kTexcoord, 2, GL_FLOAT, GL_FALSE, stride,
                                   reinterpret_cast<const void*>(offsetof(QuadVertex, u))));
    // GL_TRUE scales the colour bytes from 0..255 to 0..1 for the shader.
    GL_CHECK(glVertexAttribPointer(SpriteProgram::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                   reinterpret_cast<const void*>(offsetof(QuadVertex, color))));
    GL_CHECK(glDisable(GL_DEPTH_TEST));
    GL_CHECK(glDisable(GL_CULL_FACE));
    GL_CHECK(glDisable(GL_DITHER));
    // Textures are bound to the active unit, so unit 0 has to be selected.
    GL_CHECK(glActiveTexture(GL_TEXTURE0));
    bindFrameState();
}

void GlRenderer::bindFrameState() {
    glState().setEnabled(GL_BLEND, true);
    // Set by hand to match the switch above: setBlending() skips the GL call when its flag already
    // agrees.
    blending_ = true;
    setBlend(blend_);
    plain_->use();
}

// Does not flush: quads already queued would be drawn with the new mode, so callers flush first.
void GlRenderer::setBlend(BlendMode blend) {
    blend_ = blend;
    // Alpha always accumulates as coverage so the frame stays opaque where something opaque was
    // drawn (screenshots and captured transitions rely on it).
    switch (blend) {
    case BlendMode::PREMULTIPLIED:
        glState().blendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::STRAIGHT:
        // Only the colour is multiplied by the source alpha. If alpha were too, a half-transparent
        // quad over an opaque pixel would leave 0.5 * 0.5 + 0.5 = 0.75 instead of 0.5 + 0.5 = 1.
        glState().blendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                    GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::ADDITIVE:
        // Textures are premultiplied, so adding them needs no extra alpha factor.
        glState().blendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    }
}

void GlRenderer::setBlending(bool enabled) {
    if (enabled == blending_)
        return;
    blending_ = enabled;
    glState().setEnabled(GL_BLEND, enabled);
}

void GlRenderer::setProjection(float designW, float designH) {
    // Scale 2 / size and offset -1 map the design area to clip space: with a width of 800, x = 0
    // lands on -1, 400 on 0 and 800 on 1.
    projectionX_ = 2.f / designW;
    projectionY_ = 2.f / designH;
    clips_.setProjection(projectionX_, projectionY_);
    plain_->setProjection(projectionX_, projectionY_, -1.f, -1.f);
}

void GlRenderer::beginFrame(const Size& framePixels, const Size& designPoints) {
    // Closed before the sizes change, since its remaining quads and clip layers belong to the old
    // frame.
    if (capturing_)
        endCapture();
    // At least one pixel each way, so that the design size that falls back on it never divides by
    // zero.
    frameW_ = std::max(1, int(std::lround(framePixels.width)));
    frameH_ = std::max(1, int(std::lround(framePixels.height)));
    designW_ = designPoints.width > 0 ? designPoints.width : float(frameW_);
    designH_ = designPoints.height > 0 ? designPoints.height : float(frameH_);
    // An eighth of the design area: for 800 x 600, an opaque run needs 60000 square points to be
    // drawn without blending.
    minUnblendedArea_ = designW_ * designH_ / 8.f;
    setShownArea(ShownArea(designW_, designH_));
    current_ = {};
    uploadsAtFrameStart_ = store_->uploads();
    clips_.reset();
    presented_ = false;
    // The remembered texture may be gone by now, and another could have been made at the same
    // address.
    lastTexture_ = nullptr;

    setProjection(designW_, designH_);
    // After the projection, which may bind another program: the plain one is bound for the frame.
    bindPipeline();
    GlState& gl = glState();
    gl.bindFramebuffer(GLuint(defaultFramebuffer_));
    gl.setEnabled(GL_STENCIL_TEST, false);
    // glClear obeys the colour and stencil masks, so both are opened before it; a mask left by a
    // stencil pass would keep old contents.
    gl.colorMask(true);
    gl.stencilMask(0xFF);
    gl.clearColor(0.f, 0.f, 0.f, 1.f);
    gl.clearStencil(0);
    // Clearing ignores the viewport: the bars around a scaled scene come out black.
    GL_CHECK(glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT));
    applyScreenViewport();
}

void GlRenderer::applyScreenViewport() {
    viewX_ = 0;
    viewY_ = 0;
    viewW_ = frameW_;
    viewH_ = frameH_;
    if (viewport_.size.width >= 1.f && viewport_.size.height >= 1.f) {
        viewX_ = int(std::lround(viewport_.origin.x));
        viewW_ = int(std::lround(viewport_.size.width));
        viewH_ = int(std::lround(viewport_.size.height));
        // The viewport's origin counts from the top, GL's from the bottom: in a frame 1080 high, a
        // top of 100 and a height of 800 give 1080 - 100 - 800 = 180.
        viewY_ = frameH_ - int(std::lround(viewport_.origin.y)) - viewH_;
    }
    glState().viewport(viewX_, viewY_, viewW_, viewH_);
}

void GlRenderer::endFrame() {
    if (capturing_) {
        logTagged(LogLevel::WARN, "render", "frame ended inside a capture; capture closed");
        endCapture();
    }
    // Before the layers are abandoned, because the queued quads still need the stencil test that
    // abandon() turns off.
    flush();
    if (!clips_.empty()) {
        logTagged(LogLevel::WARN, "render", "frame ended with %zu open clipping layers",
                  clips_.depth());
        clips_.abandon();
    }
    // The store keeps a running total; the frame's share is the difference from its start.
    current_.textureUploads = store_->uploads() - uploadsAtFrameStart_;
    current_.atlasPages = unsigned(store_->pageCount());
    last_ = current_;
}

void GlRenderer::flush() {
    if (quadCount_ == 0)
        return;
    glState().bindTexture(batchTexture_);
    // A fresh store each flush lets the driver hand us new memory instead of waiting for the
    // previous draw to finish reading the old one.
    GL_CHECK(glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quadCount_ * 4 * sizeof(QuadVertex)),
                          vertices_.data(), GL_STREAM_DRAW));
    // Opaque runs large enough to matter go without blending; the rest, small opaque runs
    // included, blend in as few draws as the runs allow. Both give the same pixels.
    size_t first = 0, count = 0;
    bool blended = true;
    // Neighbouring runs that end up in the same state merge into one draw, and the order of quads
    // is kept. Runs of 3 blended, 2 small opaque and 1 large opaque quad become one blended draw
    // of 5 and one unblended draw of 1.
    for (const Run& run : runs_) {
        const bool runBlended = !(run.opaque && run.area >= minUnblendedArea_);
        if (count > 0 && runBlended != blended) {
            drawRange(first, count, blended);
            first += count;
            count = 0;
        }
        blended = runBlended;
        count += run.count;
    }
    // The loop draws a range only when the state changes, so the last one is always left for here.
    drawRange(first, count, blended);
    runs_.clear();
    quadCount_ = 0;
    lastTexture_ = nullptr;
    ++store_->batchSerial;
}

void GlRenderer::drawRange(size_t firstQuad, size_t quads, bool blended) {
    setBlending(blended);
    // An offset in bytes into the bound index buffer: quad 5 starts at 5 * 6 * 2 = 60.
    const auto offset = reinterpret_cast<const void*>(firstQuad * 6 * sizeof(GLushort));
    GL_CHECK(glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_SHORT, offset));
    ++current_.drawCalls;
    if (!blended)
        current_.opaqueQuads += unsigned(quads);
}

bool GlRenderer::outsideFrame(const Quad& q) const {
    // The projection shows exactly 0..designW x 0..designH.
    return shownArea().excludes(q);
}

void GlRenderer::drawQuad(const Texture* texture, const Quad& quad, BlendMode blend) {
    ++current_.quads;
    // Culled ahead of the clip stack, so a stencil shape wholly off the frame reaches endShape()
    // with no quads, a case makeCpuClip() handles.
    if (outsideFrame(quad)) {
        ++current_.culledQuads;
        return;
    }
    if (clips_.empty()) {
        appendQuad(texture, quad, blend);
        return;
    }
    Quad cut;
    switch (clips_.route(texture, quad, blend, cut)) {
    case ClipStack::Route::AS_IS:
        appendQuad(texture, quad, blend);
        break;
    case ClipStack::Route::CUT:
        appendQuad(texture, cut, blend);
        break;
    // Held quads were copied by the stack, which appends them itself if the shape goes to the
    // stencil.
    case ClipStack::Route::DROPPED:
    case ClipStack::Route::HELD:
        break;
    }
}

// All that can flush comes before the vertices are written, since a flush sets quadCount_ back to
// 0 and with it the place to write.
void GlRenderer::appendQuad(const Texture* texture, const Quad& quad, BlendMode blend) {
    if (blend != blend_) {
        flush();
        setBlend(blend);
    }
    TextureBinding b;
    if (!texture) {
        b = store_->white(batchTexture_);
    } else if (texture == lastTexture_ && texture->backendHandle == lastHandle_ &&
               texture->version() == lastVersion_ && store_->epoch() == lastEpoch_) {
        // Consecutive quads of one texture skip the store. The handle, version and epoch must
        // match as well as the pointer, or the binding could be out of date.
        b = lastBinding_;
    } else {
        b = store_->resolve(*texture); // may flush
        // Recorded after resolve(), because a flush inside it clears lastTexture_.
        lastTexture_ = texture;
        lastHandle_ = texture->backendHandle;
        lastVersion_ = texture->version();
        lastEpoch_ = store_->epoch();
        lastBinding_ = b;
    }
    if (b.name != batchTexture_) {
        // flush() draws with batchTexture_, so the old name must stay in place until it returns.
        flush();
        batchTexture_ = b.name;
    } else if (quadCount_ == kMaxQuads) {
        flush();
    }
    QuadVertex* v = &vertices_[quadCount_ * 4];
    const QuadVertex* src[4] = {&quad.bl, &quad.br, &quad.tl, &quad.tr};
    for (int i = 0; i < 4; ++i) {
        v[i].pos = src[i]->pos;
        // Maps the quad's own coordinates into the part of the bound texture that holds the image:
        // with u0 = 0.25 and su = 0.5, u = 0.5 becomes 0.5 and u = 1 becomes 0.75.
        v[i].u = b.u0 + src[i]->u * b.su;
        v[i].v = b.v0 + src[i]->v * b.sv;
        v[i].color = src[i]->color;
    }
    ++quadCount_;

    // Opaque texels at full opacity replace what is below, blended or not (additive adds).
    const bool opaque = b.opaque && blend != BlendMode::ADDITIVE && quad.bl.color.a == 255 &&
                        quad.br.color.a == 255 && quad.tl.color.a == 255 && quad.tr.color.a == 255;
    if (runs_.empty() || runs_.back().opaque != opaque)
        runs_.push_back({0, 0.f, opaque});
    Run& run = runs_.back();
    ++run.count;
    if (opaque) {
        // The cross product of two edges gives the area of turned quads too, and fabs covers
        // mirrored ones. Edges (100, 0) and (0, 50) add 5000. Blended runs stay at 0, as flush()
        // reads the area of opaque runs only.
        const Vec2 a = quad.br.pos - quad.bl.pos, c = quad.tl.pos - quad.bl.pos;
        run.area += std::fabs(a.x * c.y - a.y * c.x);
    }
}

// ---- clipping ----

void GlRenderer::pushClip(bool inverted, float alphaThreshold) {
    clips_.push(inverted, alphaThreshold);
}

void GlRenderer::endStencilShape() {
    clips_.endShape();
}

void GlRenderer::popClip() {
    clips_.pop();
}

void GlRenderer::coverDesignArea() {
    Quad q;
    q.bl.pos = {0.f, 0.f};
    q.br.pos = {designW_, 0.f};
    q.tl.pos = {0.f, designH_};
    q.tr.pos = {designW_, designH_};
    // Goes straight to appendQuad(), since drawQuad() would route it through the very layers being
    // changed. Using the current blend mode avoids a change of state; the stencil passes that call
    // this have colour writes off.
    appendQuad(nullptr, q, blend_);
    // The caller changes the stencil state next, so the quad cannot wait in the batch.
    flush();
}

void GlRenderer::usePlainProgram() {
    plain_->use();
}

// Design points to the pixels drawn into: the design area's place on the screen, or the whole
// capture target.
PixelAxis GlRenderer::pixelAxisX() const {
    // A capture fills its target from the corner, without the screen's bars.
    if (capturing_)
        return {0.0, double(frameW_) / double(designW_)};
    // An origin and a scale: with viewX_ 240, viewW_ 1440 and a design width of 960, x = 480 falls
    // on pixel 240 + 480 * 1.5 = 960.
    return {double(viewX_), double(viewW_) / double(designW_)};
}

PixelAxis GlRenderer::pixelAxisY() const {
    if (capturing_)
        return {0.0, double(frameH_) / double(designH_)};
    return {double(viewY_), double(viewH_) / double(designH_)};
}

// ---- capture for transitions ----

void GlRenderer::beginCapture() {
    if (capturing_) {
        logTagged(LogLevel::WARN, "render", "nested capture ignored");
        return;
    }
    // These marks are in the screen's stencil, so they must be lowered while its framebuffer is
    // still bound.
    clips_.dropCpuMarks();
    flush();
    // On failure capturing_ stays false: the quads meant for the capture go to the screen and
    // endCapture() does nothing.
    if (!capture_.ensure(frameW_, frameH_, GLuint(defaultFramebuffer_)))
        return;
    capturing_ = true;
    clips_.setAsideForCapture();
    GlState& gl = glState();
    gl.bindFramebuffer(capture_.framebuffer());
    gl.viewport(0, 0, frameW_, frameH_);
    gl.setEnabled(GL_STENCIL_TEST, false);
    gl.colorMask(true);
    gl.stencilMask(0xFF);
    gl.clearColor(0.f, 0.f, 0.f, 1.f);
    GL_CHECK(glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT));
}

void GlRenderer::endCapture() {
    if (!capturing_)
        return;
    // The last quads and the capture's own layers are finished while its framebuffer and stencil
    // are still bound; only then does the screen come back.
    flush();
    clips_.popAll();
    capturing_ = false;
    capture_.setHoldsFrame();
    glState().bindFramebuffer(GLuint(defaultFramebuffer_));
    glState().viewport(viewX_, viewY_, viewW_, viewH_);
    // The capture had a stencil of its own, so the screen's levels are still there and its layers
    // resume with just the test set again.
    clips_.bringBackAfterCapture();
}

void GlRenderer::drawCaptureRadial(float sweptFraction) {
    if (!capture_.holdsFrame() || capturing_)
        return;
    const float swept = std::clamp(sweptFraction, 0.f, 1.f);
    if (swept >= 1.f)
        return;
    // The fan bypasses the batch, so quads drawn earlier have to reach the GPU first to stay
    // beneath it.
    flush();
    if (blend_ != BlendMode::PREMULTIPLIED)
        setBlend(BlendMode::PREMULTIPLIED);
    // flush() may have left blending off after an opaque run.
    setBlending(true);

    const std::vector<QuadVertex> verts = radialWipeFan(designW_, designH_, swept);
    glState().bindTexture(capture_.texture());
    // Replaces the contents of the shared vertex buffer, which is harmless because each flush
    // uploads its vertices anew.
    GL_CHECK(glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(QuadVertex)),
                          verts.data(), GL_STREAM_DRAW));
    GL_CHECK(glDrawArrays(GL_TRIANGLE_FAN, 0, GLsizei(verts.size())));
    ++current_.drawCalls;
    batchTexture_ = 0; // the next quad starts a new batch
}

// ---- screenshots ----

bool GlRenderer::saveScreenshot(const std::string& pngPath) {
    // beginFrame() never sets a size below 1, so this catches a call made before it.
    if (frameW_ <= 0 || frameH_ <= 0) {
        logTagged(LogLevel::ERROR, "render", "screenshot %s: no frame drawn yet", pngPath.c_str());
        return false;
    }
    // Once presented, the back buffer's contents are undefined unless the platform preserves them.
    if (presented_ && !backBufferPreserved_) {
        logTagged(LogLevel::ERROR, "render",
                  "screenshot %s: the frame was already presented; save before presenting",
                  pngPath.c_str());
        return false;
    }
    // Quads still queued would be missing from the picture.
    flush();
    return saveFramebufferPng(GLuint(defaultFramebuffer_), frameW_, frameH_, pngPath);
}

} // namespace engine::gl
