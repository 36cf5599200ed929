#include "engine/core/detail/SpriteGeometry.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

namespace {

// Position inside the texture region, in pixels from the region's top-left corner, of a point
// at fractions (fx from left, fy from top) of the image as shown.
Vec2 regionPoint(const TexturedBox& box, float fx, float fy) {
    if (box.flipX)
        fx = 1.f - fx;
    const float w = box.region.size.width, h = box.region.size.height;
    if (!box.rotated)
        return {fx * w, fy * h};
    // Rotated clockwise in the sheet: the image's left edge became the region's top edge and
    // its top edge the region's right edge.
    return {(1.f - fy) * h, fx * w};
}

} // namespace

Vec2 textureCoordAt(const TexturedBox& box, float texWidth, float texHeight, float fx, float fy) {
    Vec2 p = regionPoint(box, fx, fy);
    return {(box.region.origin.x + p.x) / texWidth, (box.region.origin.y + p.y) / texHeight};
}

CornerCoords cornerCoords(const TexturedBox& box, float texWidth, float texHeight) {
    return {textureCoordAt(box, texWidth, texHeight, 0.f, 1.f),
            textureCoordAt(box, texWidth, texHeight, 1.f, 1.f),
            textureCoordAt(box, texWidth, texHeight, 0.f, 0.f),
            textureCoordAt(box, texWidth, texHeight, 1.f, 0.f)};
}

Quad makeQuad(const TexturedBox& box, const Affine& nodeToWorld, float texWidth, float texHeight,
              const Color4B& color) {
    return makeQuad(box.local, cornerCoords(box, texWidth, texHeight), nodeToWorld, color);
}

bool texturePixelAt(const TexturedBox& box, const Vec2& local, int& px, int& py) {
    const Rect& r = box.local;
    if (r.size.width <= 0 || r.size.height <= 0 || !r.containsPoint(local))
        return false;
    float fx = (local.x - r.minX()) / r.size.width;
    float fy = (r.maxY() - local.y) / r.size.height;
    Vec2 p = regionPoint(box, fx, fy);
    // Keep edge points on the region's last pixel instead of the neighbour's first.
    const float regionW = box.rotated ? box.region.size.height : box.region.size.width;
    const float regionH = box.rotated ? box.region.size.width : box.region.size.height;
    px = int(box.region.origin.x) +
         std::clamp(int(std::floor(p.x)), 0, std::max(int(regionW) - 1, 0));
    py = int(box.region.origin.y) +
         std::clamp(int(std::floor(p.y)), 0, std::max(int(regionH) - 1, 0));
    return true;
}

} // namespace engine::detail
