#include "engine/render/gl/detail/ClipStack.h"

#include "engine/core/Log.h"
#include "engine/render/gl/detail/GlCheck.h"
#include "engine/render/gl/detail/GlState.h"

#include <utility>

namespace engine::gl {

// ---- the stencil ----
//
// Inside the region of stencil level n the stencil holds n. A new level marks its shape by
// raising the parent's pixels (value n - 1) that the shape covers to n. Inverted levels first
// raise the parent's whole region to n and then lower the shape back to n - 1. Popping lowers
// every n back to n - 1, which restores the parent's region exactly.
//
// A layer clipped on the CPU takes no stencil level. Content it cannot cut (turned, shaded)
// makes the stencil mark such layers after all, on top of the real levels, until the clip stack
// next changes.

void ClipStack::applyStencilForContent() {
    if (stencilLevel() == 0) {
        glState().setEnabled(GL_STENCIL_TEST, false);
        return;
    }
    glState().setEnabled(GL_STENCIL_TEST, true);
    GL_CHECK(glStencilFunc(GL_EQUAL, stencilLevel(), 0xFF));
    GL_CHECK(glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP));
}

void ClipStack::beginStencilShape(bool inverted, float alphaThreshold) {
    batch_.flush();
    const GLint parent = stencilLevel();
    if (parent >= 255)
        logTagged(LogLevel::ERROR, "render", "clipping nested deeper than the stencil allows");
    ++stats_.stencilLayers;
    glState().setEnabled(GL_STENCIL_TEST, true);
    glState().stencilMask(0xFF);
    glState().colorMask(false);
    if (inverted) {
        if (parent == 0) {
            // The whole frame is the parent's region: raise it by clearing, not drawing.
            glState().clearStencil(1);
            GL_CHECK(glClear(GL_STENCIL_BUFFER_BIT));
            glState().clearStencil(0);
        } else {
            GL_CHECK(glStencilFunc(GL_EQUAL, parent, 0xFF));
            GL_CHECK(glStencilOp(GL_KEEP, GL_KEEP, GL_INCR));
            batch_.coverDesignArea();
        }
        GL_CHECK(glStencilFunc(GL_EQUAL, parent + 1, 0xFF));
        GL_CHECK(glStencilOp(GL_KEEP, GL_KEEP, GL_DECR));
    } else {
        GL_CHECK(glStencilFunc(GL_EQUAL, parent, 0xFF));
        GL_CHECK(glStencilOp(GL_KEEP, GL_KEEP, GL_INCR));
    }
    // At a threshold of 1 or more the whole stencil quad counts, so no texel test is needed
    // (shapes marked one after another may follow one that had it).
    SpriteProgram* program = alphaThreshold < 1.f ? alphaTestProgram() : nullptr;
    if (program) {
        program->setAlphaThreshold(alphaThreshold);
        program->use();
    } else {
        batch_.usePlainProgram();
    }
}

void ClipStack::endStencilWrites() {
    batch_.flush();
    batch_.usePlainProgram();
    glState().colorMask(true);
    applyStencilForContent();
}

void ClipStack::moveShapeToStencil(Layer& layer) {
    beginStencilShape(layer.inverted, layer.alphaThreshold);
    ++stencilLayers_;
    layer.inStencil = true;
    for (const HeldQuad& q : layer.shape)
        batch_.appendQuad(q.texture.get(), q.quad, q.blend);
    layer.shape.clear();
}

void ClipStack::lowerStencilLevel() {
    const GLint level = stencilLevel();
    if (level == 1) {
        // Below the outermost level the stencil is 0 everywhere: a clear restores it without
        // a draw.
        glState().stencilMask(0xFF);
        GL_CHECK(glClear(GL_STENCIL_BUFFER_BIT));
    } else {
        glState().colorMask(false);
        GL_CHECK(glStencilFunc(GL_EQUAL, level, 0xFF));
        GL_CHECK(glStencilOp(GL_KEEP, GL_KEEP, GL_DECR));
        batch_.coverDesignArea();
        glState().colorMask(true);
    }
}

SpriteProgram* ClipStack::alphaTestProgram() {
    if (!alphaTest_ && !alphaTestFailed_) {
        alphaTest_ = std::make_unique<SpriteProgram>(true);
        if (!alphaTest_->valid()) {
            alphaTest_.reset();
            alphaTestFailed_ = true;
            logTagged(LogLevel::ERROR, "render",
                      "the alpha-test shader did not build; stencil shapes use their whole quads");
            return nullptr;
        }
        alphaTest_->setProjection(projectionX_, projectionY_, -1.f, -1.f);
    }
    return alphaTest_.get();
}

void ClipStack::setProjection(float sx, float sy) {
    projectionX_ = sx;
    projectionY_ = sy;
    if (alphaTest_)
        alphaTest_->setProjection(projectionX_, projectionY_, -1.f, -1.f);
}

// ---- the layers ----

void ClipStack::push(bool inverted, float alphaThreshold) {
    // A clipping node inside a stencil shape: the outer shape goes to the stencil as it stands.
    if (!layers_.empty() && layers_.back().drawingShape && !layers_.back().inStencil) {
        dropCpuMarks();
        moveShapeToStencil(layers_.back());
    }
    dropCpuMarks();
    Layer layer;
    layer.inverted = inverted;
    layer.alphaThreshold = alphaThreshold;
    layers_.push_back(std::move(layer));
}

void ClipStack::endShape() {
    if (layers_.empty() || !layers_.back().drawingShape)
        return;
    Layer& layer = layers_.back();
    layer.drawingShape = false;
    if (!layer.inStencil && makeCpuClip(layer)) {
        layer.onCpu = true;
        ++cpuLayers_;
        ++stats_.cpuClips;
        return;
    }
    if (!layer.inStencil)
        moveShapeToStencil(layer);
    endStencilWrites();
}

void ClipStack::pop() {
    if (layers_.empty()) {
        logTagged(LogLevel::WARN, "render", "popClip without a clipping layer");
        return;
    }
    if (layers_.back().drawingShape)
        endShape();
    dropCpuMarks();
    if (layers_.back().onCpu) {
        // Its content was cut as it came: nothing to undo, and the batch goes on.
        layers_.pop_back();
        --cpuLayers_;
        return;
    }
    batch_.flush();
    lowerStencilLevel();
    layers_.pop_back();
    --stencilLayers_;
    applyStencilForContent();
}

ClipStack::Route ClipStack::route(const Texture* texture, const Quad& quad, BlendMode blend,
                                  Quad& cut) {
    Layer& top = layers_.back();
    if (top.drawingShape && !top.inStencil) {
        // The layer decides how it clips once its shape is complete.
        top.shape.push_back({RefPtr<Texture>(const_cast<Texture*>(texture)), quad, blend});
        return Route::HELD;
    }
    if (top.drawingShape || cpuLayers_ == 0 || cpuMarks_ > 0)
        return Route::AS_IS;
    switch (clipByCpuLayers(quad, cut)) {
    case QuadCut::INSIDE:
        return Route::AS_IS;
    case QuadCut::OUTSIDE:
        return Route::DROPPED;
    case QuadCut::CUT:
        return Route::CUT;
    case QuadCut::CANNOT:
        break;
    }
    markCpuLayers();
    return Route::AS_IS;
}

void ClipStack::reset() {
    layers_.clear();
    stencilLayers_ = cpuLayers_ = cpuMarks_ = 0;
}

void ClipStack::abandon() {
    reset();
    glState().setEnabled(GL_STENCIL_TEST, false);
    glState().colorMask(true);
}

void ClipStack::setAsideForCapture() {
    screenLayers_.swap(layers_);
    layers_.clear();
    screenStencilLayers_ = std::exchange(stencilLayers_, 0);
    screenCpuLayers_ = std::exchange(cpuLayers_, 0);
}

void ClipStack::popAll() {
    while (!layers_.empty())
        pop();
}

void ClipStack::bringBackAfterCapture() {
    layers_.swap(screenLayers_);
    screenLayers_.clear();
    stencilLayers_ = screenStencilLayers_;
    cpuLayers_ = screenCpuLayers_;
    applyStencilForContent();
}

// ---- clipping on the CPU ----

const AlphaHole& ClipStack::alphaHoleOf(Texture& texture) {
    for (const TextureHole& h : holes_)
        if (h.texture.get() == &texture && h.version == texture.version())
            return h.hole;
    // A few stencil images are in use at a time; each is looked at once per version.
    constexpr size_t kKept = 4;
    if (holes_.size() >= kKept)
        holes_.erase(holes_.begin());
    holes_.push_back({RefPtr<Texture>(&texture), texture.version(), findAlphaHole(texture)});
    return holes_.back().hole;
}

bool ClipStack::shapeMarksWholeQuad(const HeldQuad& shape, float alphaThreshold, AlphaHole& hole) {
    // A threshold of 1 (or no alpha test to be had) marks whole quads, and the white texel of
    // solid quads passes any threshold below 1.
    if (alphaThreshold >= 1.f || alphaTestFailed_ || !shape.texture)
        return true;
    hole = alphaHoleOf(*shape.texture);
    if (!hole.rectangular)
        return false;
    if (hole.empty())
        return float(hole.minAlpha) / 255.f > alphaThreshold;
    return false;
}

bool ClipStack::makeCpuClip(Layer& layer) {
    if (!clipOnCpu_ || layer.shape.size() > 1)
        return false;
    CpuClip& clip = layer.cpu;
    if (layer.shape.empty()) {
        // Nothing of the shape is on the frame: an inverted layer shows everything, a plain one
        // nothing.
        clip.limited = layer.inverted;
        clip.within = Rect();
        clip.keepsNothing = !layer.inverted;
        return true;
    }
    const HeldQuad& shape = layer.shape.front();
    const Quad& q = shape.quad;
    if (!isUpright(q))
        return false;
    const PixelAxis ax = batch_.pixelAxisX(), ay = batch_.pixelAxisY();
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (!coveredSpan(q.bl.pos.x, q.br.pos.x, ax, x0, x1) ||
        !coveredSpan(q.bl.pos.y, q.tl.pos.y, ay, y0, y1))
        return false;
    const Rect covered(x0, y0, x1 - x0, y1 - y0);
    AlphaHole hole;
    const bool whole = shapeMarksWholeQuad(shape, layer.alphaThreshold, hole);
    if (!layer.inverted) {
        if (!whole)
            return false;
        clip.keep = covered;
        return true;
    }
    clip.limited = true;
    clip.within = covered;
    if (whole) {
        clip.keepsNothing = true;
        return true;
    }
    // Only an alpha test at 0 leaves an exactly rectangular hole under linear filtering; the
    // texture must lie upright in the quad.
    if (layer.alphaThreshold != 0.f || hole.empty() || q.bl.u != q.tl.u || q.br.u != q.tr.u ||
        q.bl.v != q.br.v || q.tl.v != q.tr.v)
        return false;
    const float w = float(shape.texture->getPixelsWide()),
                h = float(shape.texture->getPixelsHigh());
    bool emptyX = false, emptyY = false;
    if (!holeSpan(q.bl.pos.x, q.br.pos.x, q.bl.u * w, q.br.u * w, hole.x0, hole.x1, ax, x0, x1,
                  emptyX) ||
        !holeSpan(q.bl.pos.y, q.tl.pos.y, q.bl.v * h, q.tl.v * h, hole.y0, hole.y1, ay, y0, y1,
                  emptyY))
        return false;
    clip.keepsNothing = emptyX || emptyY;
    clip.keep = Rect(x0, y0, x1 - x0, y1 - y0);
    return true;
}

QuadCut ClipStack::clipByCpuLayers(const Quad& quad, Quad& out) const {
    out = quad;
    bool cut = false;
    for (const Layer& layer : layers_) {
        if (!layer.onCpu)
            continue;
        const CpuClip& c = layer.cpu;
        Quad next;
        if (c.limited) {
            // Wholly outside an inverted shape: shown; across its edge: the stencil's work.
            Quad probe;
            const QuadCut against = cutQuad(out, c.within, probe);
            if (against == QuadCut::OUTSIDE)
                continue;
            if (against != QuadCut::INSIDE)
                return QuadCut::CANNOT;
        }
        if (c.keepsNothing)
            return QuadCut::OUTSIDE;
        switch (cutQuad(out, c.keep, next)) {
        case QuadCut::INSIDE:
            break;
        case QuadCut::OUTSIDE:
            return QuadCut::OUTSIDE;
        case QuadCut::CUT:
            out = next;
            cut = true;
            break;
        case QuadCut::CANNOT:
            return QuadCut::CANNOT;
        }
    }
    return cut ? QuadCut::CUT : QuadCut::INSIDE;
}

void ClipStack::markCpuLayers() {
    for (Layer& layer : layers_) {
        if (!layer.onCpu)
            continue;
        beginStencilShape(layer.inverted, layer.alphaThreshold);
        ++cpuMarks_;
        for (const HeldQuad& q : layer.shape)
            batch_.appendQuad(q.texture.get(), q.quad, q.blend);
    }
    endStencilWrites();
}

void ClipStack::dropCpuMarks() {
    if (cpuMarks_ == 0)
        return;
    batch_.flush();
    while (cpuMarks_ > 0) {
        lowerStencilLevel();
        --cpuMarks_;
    }
    applyStencilForContent();
}

} // namespace engine::gl
