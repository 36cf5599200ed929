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

// Texture coordinates of a box's four corners: they change only with the region, so sprites keep
// them between frames.
struct CornerCoords {
    Vec2 bl, br, tl, tr;
};
CornerCoords cornerCoords(const TexturedBox& box, float texWidth, float texHeight);

// The quad for `box` with world positions and one colour.
Quad makeQuad(const TexturedBox& box, const Affine& nodeToWorld, float texWidth, float texHeight,
              const Color4B& color);
// Where the corners of a local box land in the world: a sprite places them first and builds
// the rest of its quad only when they are on the frame.
struct CornerPositions {
    Vec2 bl, br, tl, tr;
};
inline CornerPositions cornerPositions(const Rect& local, const Affine& nodeToWorld) {
    const float x0 = local.origin.x, y0 = local.origin.y;
    const float x1 = x0 + local.size.width, y1 = y0 + local.size.height;
    return {nodeToWorld.apply({x0, y0}), nodeToWorld.apply({x1, y0}), nodeToWorld.apply({x0, y1}),
            nodeToWorld.apply({x1, y1})};
}
// The quad of placed corners lies wholly outside the shown area: exactly the test a backend makes
// on the built quad. Unturned, two opposite corners span the same box as all four.
inline bool offFrame(const ShownArea& area, const CornerPositions& at, const Affine& nodeToWorld) {
    if (nodeToWorld.b == 0.f && nodeToWorld.c == 0.f)
        return area.excludesSpan(at.bl, at.tr);
    return area.excludes(at.bl, at.br, at.tl, at.tr);
}
// The quad from placed corners and the corners' texture coordinates (every sprite, every frame).
inline Quad makeQuad(const CornerPositions& at, const CornerCoords& coords, const Color4B& color) {
    Quad q;
    auto corner = [&color](QuadVertex& v, const Vec2& pos, const Vec2& uv) {
        v.pos = pos;
        v.u = uv.x;
        v.v = uv.y;
        v.color = color;
    };
    corner(q.bl, at.bl, coords.bl);
    corner(q.br, at.br, coords.br);
    corner(q.tl, at.tl, coords.tl);
    corner(q.tr, at.tr, coords.tr);
    return q;
}
inline Quad makeQuad(const Rect& local, const CornerCoords& coords, const Affine& nodeToWorld,
                     const Color4B& color) {
    return makeQuad(cornerPositions(local, nodeToWorld), coords, color);
}

// Texture pixel under a local point; false when the point is outside the box.
bool texturePixelAt(const TexturedBox& box, const Vec2& local, int& px, int& py);

// Node colour times displayed opacity; rgb scaled by the opacity when premultiplied. Called for
// every quad of every frame, hence inline; full opacity scales nothing.
inline Color4B tintColor(const Color3B& color, uint8_t opacity, bool premultiplied) {
    if (!premultiplied || opacity == 255)
        return Color4B(color, opacity);
    auto scale = [opacity](uint8_t c) { return uint8_t((unsigned(c) * opacity + 127) / 255); };
    return Color4B(scale(color.r), scale(color.g), scale(color.b), opacity);
}

} // namespace engine::detail
