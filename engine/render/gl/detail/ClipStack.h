// The clipping layers of a frame, one per clipping node being drawn, and how each clips. A layer's
// shape is held back until it is complete; when it is one upright rectangle on the frame (or an
// inverted one with an upright rectangular transparent hole) the layer cuts its content's quads
// on the CPU and they batch with everything around them. Any other shape goes to the stencil
// buffer, one reference value per nesting level.
#pragma once

#include "engine/core/Ref.h"
#include "engine/render/RenderContext.h"
#include "engine/render/gl/detail/QuadClip.h"
#include "engine/render/gl/detail/SpriteProgram.h"

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine::gl {

class ClipStack {
public:
    // The renderer's batch, which the stack draws its stencil shapes through.
    class Batch {
    public:
        // Sends the pending quads to the GPU.
        virtual void flush() = 0;
        // Adds a quad as it is, clipped by nothing but the stencil state of the moment.
        virtual void appendQuad(const Texture* texture, const Quad& quad, BlendMode blend) = 0;
        // A solid quad over the whole design area, flushed at once.
        virtual void coverDesignArea() = 0;
        virtual void usePlainProgram() = 0;
        // Design points to the pixels drawn into.
        virtual PixelAxis pixelAxisX() const = 0;
        virtual PixelAxis pixelAxisY() const = 0;

    protected:
        ~Batch() = default;
    };

    // What becomes of a quad drawn inside the layers.
    enum class Route : uint8_t {
        AS_IS,   // drawn as it is (the stencil, if any, clips it)
        CUT,     // drawn as the part of it that shows
        DROPPED, // shows nowhere
        HELD,    // part of a shape still being drawn: the stack keeps it
    };

    // The stencil shapes and CPU clips made are counted into `stats`.
    ClipStack(Batch& batch, RenderStats& stats) : batch_(batch), stats_(stats) {}

    // The clipping node's stencil shape follows, up to end(); its content, up to pop().
    void push(bool inverted, float alphaThreshold);
    void endShape();
    void pop();
    bool empty() const { return layers_.empty(); }
    size_t depth() const { return layers_.size(); }
    Route route(const Texture* texture, const Quad& quad, BlendMode blend, Quad& cut);

    // A new frame (its stencil is cleared with it): no layers.
    void reset();
    // Forgets the layers left open at a frame's end and turns the stencil test off.
    void abandon();
    // A capture starts with no layers: the screen's are put aside, and come back after the
    // capture's own layers are popped.
    void setAsideForCapture();
    void popAll();
    void bringBackAfterCapture();
    // The stencil marks made for CPU layers go, so that nothing is drawn against them.
    void dropCpuMarks();

    // Design points -> clip space, for the stack's own alpha-test program.
    void setProjection(float sx, float sy);
    bool hasAlphaTestProgram() const { return alphaTest_ != nullptr; }
    // Off: every clip goes through the stencil (the reference the CPU clipping is checked against).
    void setClipOnCpu(bool enabled) { clipOnCpu_ = enabled; }

private:
    struct HeldQuad {
        RefPtr<Texture> texture;
        Quad quad;
        BlendMode blend = BlendMode::PREMULTIPLIED;
    };
    // What a layer clipped on the CPU shows: inside `keep` (nothing when keepsNothing). An
    // inverted layer's rule holds inside `within` only: content wholly outside it shows as it is.
    struct CpuClip {
        bool limited = false;
        Rect within;
        bool keepsNothing = false;
        Rect keep;
    };
    struct Layer {
        bool inverted = false;
        float alphaThreshold = 1.f;
        bool drawingShape = true;
        // The shape went to the stencil (else its quads are held until the layer knows how it
        // clips).
        bool inStencil = false;
        bool onCpu = false;
        CpuClip cpu;
        std::vector<HeldQuad> shape;
    };
    struct TextureHole {
        RefPtr<Texture> texture;
        unsigned version = 0;
        AlphaHole hole;
    };

    // The stencil level content is tested against.
    GLint stencilLevel() const { return GLint(stencilLayers_ + cpuMarks_); }
    void applyStencilForContent();
    // Marks a shape in the stencil one level above the current one: the state for its quads.
    void beginStencilShape(bool inverted, float alphaThreshold);
    void endStencilWrites();
    void moveShapeToStencil(Layer& layer);
    // Lowers the current stencil level by one, restoring the level below exactly.
    void lowerStencilLevel();
    // The alpha-test build of the sprite shader, made the first time a stencil shape needs it.
    SpriteProgram* alphaTestProgram();

    bool makeCpuClip(Layer& layer);
    bool shapeMarksWholeQuad(const HeldQuad& shape, float alphaThreshold, AlphaHole& hole);
    const AlphaHole& alphaHoleOf(Texture& texture);
    // Clips a content quad by every layer clipped on the CPU; CANNOT when one needs the stencil.
    QuadCut clipByCpuLayers(const Quad& quad, Quad& out) const;
    // The stencil takes over the layers clipped on the CPU, for content they cannot cut: their
    // shapes are marked on top of the stencil layers until the clip stack next changes.
    void markCpuLayers();

    Batch& batch_;
    RenderStats& stats_;
    std::vector<Layer> layers_;
    std::vector<Layer> screenLayers_;                    // the screen's while a capture runs
    size_t stencilLayers_ = 0, screenStencilLayers_ = 0; // layers in the stencil
    size_t cpuLayers_ = 0, screenCpuLayers_ = 0;         // layers clipped on the CPU
    size_t cpuMarks_ = 0; // stencil levels above stencilLayers_ that mark CPU layers' shapes
    bool clipOnCpu_ = true;
    std::vector<TextureHole> holes_; // recent stencil images' transparent rectangles

    std::unique_ptr<SpriteProgram> alphaTest_;
    bool alphaTestFailed_ = false;
    float projectionX_ = 1.f, projectionY_ = 1.f;
};

} // namespace engine::gl
