// Shared geometry of textured quads: where a texture region lands in a node and which texture
// pixel or coordinate a point of the quad shows. Sprites, labels, nine-slice sprites and the
// clipping node's CPU test all use it, so drawing and hit-testing agree.
#pragma once

#include "engine/core/Types.h"
#include "engine/render/RenderContext.h"

namespace engine::detail {

// A texture region shown in a box of the node's local space.
struct TexturedBox {
    Rect local;           // the quad in node space (points)
    Rect region;          // texture region, pixels, origin top-left, unrotated width and height
    bool rotated = false; // stored 90 degrees clockwise in the texture (region is h wide, w high)
    bool flipX = false;
};

// Texture coordinates (0..1, v down) of a point given as fractions of the shown image: fx from
// its left edge, fy from its top edge.
Vec2 textureCoordAt(const TexturedBox& box, float texWidth, float texHeight, float fx, float fy);

// The quad for `box` with world positions and one colour.
Quad makeQuad(const TexturedBox& box, const Affine& nodeToWorld, float texWidth, float texHeight,
              const Color4B& color);

// Texture pixel under a local point; false when the point is outside the box.
bool texturePixelAt(const TexturedBox& box, const Vec2& local, int& px, int& py);

// Node colour times displayed opacity; rgb scaled by the opacity when premultiplied.
Color4B tintColor(const Color3B& color, uint8_t opacity, bool premultiplied);

} // namespace engine::detail
