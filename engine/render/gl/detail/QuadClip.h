// Clipping on the CPU: a clip shape that is an upright rectangle on the frame (or an upright
// rectangular hole in one) cuts the quads drawn inside it directly, so the content joins the
// batch around it instead of needing a stencil layer and draws of its own. The rectangles are
// snapped to pixel boundaries, so that a cut edge covers exactly the pixels the stencil would.
#pragma once

#include "engine/core/Texture.h"
#include "engine/core/Types.h"
#include "engine/render/RenderContext.h"

#include <cstdint>

namespace engine::gl {

enum class QuadCut : uint8_t {
    INSIDE,  // wholly inside the rectangle: drawn as it is
    OUTSIDE, // covers none of it: dropped
    CUT,     // partly inside: the part inside was written
    CANNOT,  // partly inside, but turned, sheared or shaded: only the stencil can clip it
};

// Cuts an upright quad (corner positions and texture coordinates alike) to `keep`, in design
// points. The texture coordinates must be an affine map of the positions and the four colours
// equal, as every sprite, label and colour layer draws them.
QuadCut cutQuad(const Quad& quad, const Rect& keep, Quad& cut);

// True when the corners make an upright rectangle (mirrored or not).
bool isUpright(const Quad& quad);

// The transparent texels of an image when they form one rectangle [x0, x1) x [y0, y1) (rows from
// the top) and every texel outside it has some alpha; `minAlpha` is the least alpha outside.
struct AlphaHole {
    bool rectangular = false;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    uint8_t minAlpha = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};
AlphaHole findAlphaHole(const Texture& texture);

// Design points to frame pixels along one axis: pixel = offset + design * scale.
struct PixelAxis {
    double offset = 0, scale = 1;
};

// The pixels whose centres the span [a, b) covers (rasterised as a quad edge pair), as a span of
// design points on pixel boundaries. False when a centre lies on an edge: there the rasteriser's
// fill rule decides, and the stencil is left to do it.
bool coveredSpan(float a, float b, const PixelAxis& axis, float& snappedA, float& snappedB);

// The pixels of an upright, linearly filtered quad that sample the transparent texels
// [t0, t1) of its texture and nothing else: the quad spans design [a, b) with texel coordinate
// ta at a and tb at b (texture coordinate times the image size). Their centres sample only
// transparent texels between texel centres t0 + 0.5 and t1 - 0.5. Written as a span of design
// points on pixel boundaries (`empty` when no pixel qualifies). False when a centre lies so close
// to where the filter starts reaching an opaque texel that the sampler's rounding decides.
bool holeSpan(float a, float b, float ta, float tb, int t0, int t1, const PixelAxis& axis,
              float& snappedA, float& snappedB, bool& empty);

} // namespace engine::gl
