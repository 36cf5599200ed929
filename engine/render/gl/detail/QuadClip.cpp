#include "engine/render/gl/detail/QuadClip.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::gl {

namespace {

// A pixel centre this close to an edge (in pixels) lies on it.
constexpr double kOnEdge = 1e-3;
// A pixel centre this close (in texels) to the centre of the hole's edge texel samples that texel
// alone, whatever the sampler's arithmetic. One just outside the hole gives the opaque neighbour a
// small weight: from two steps of an 8-bit filter weight on, every sampler shows some alpha there;
// nearer than that, the sampler's rounding decides and the stencil is left to do it.
constexpr double kOnTexelCentre = 1.0 / 1024;
constexpr double kSamplerDoubt = 2.0 / 256;

bool sameColour(const Quad& q) {
    return q.bl.color == q.br.color && q.bl.color == q.tl.color && q.bl.color == q.tr.color;
}

// The top-right corner's texture coordinates follow from the other three.
bool affineCoords(const Quad& q) {
    constexpr float kSlack = 1e-6f;
    return std::fabs(q.tr.u - (q.br.u + q.tl.u - q.bl.u)) <= kSlack &&
           std::fabs(q.tr.v - (q.br.v + q.tl.v - q.bl.v)) <= kSlack;
}

// One corner moved to (x, y) inside the quad, its texture coordinates following.
QuadVertex cornerAt(const Quad& q, float x, float y) {
    const double fx = double(x - q.bl.pos.x) / double(q.br.pos.x - q.bl.pos.x);
    const double fy = double(y - q.bl.pos.y) / double(q.tl.pos.y - q.bl.pos.y);
    QuadVertex v;
    v.pos = {x, y};
    v.u = float(q.bl.u + fx * (q.br.u - q.bl.u) + fy * (q.tl.u - q.bl.u));
    v.v = float(q.bl.v + fx * (q.br.v - q.bl.v) + fy * (q.tl.v - q.bl.v));
    v.color = q.bl.color;
    return v;
}

} // namespace

bool isUpright(const Quad& q) {
    return q.bl.pos.x == q.tl.pos.x && q.br.pos.x == q.tr.pos.x && q.bl.pos.y == q.br.pos.y &&
           q.tl.pos.y == q.tr.pos.y;
}

QuadCut cutQuad(const Quad& q, const Rect& keep, Quad& cut) {
    const float minX = std::min(q.bl.pos.x, q.br.pos.x), maxX = std::max(q.bl.pos.x, q.br.pos.x);
    const float minY = std::min(q.bl.pos.y, q.tl.pos.y), maxY = std::max(q.bl.pos.y, q.tl.pos.y);
    if (!isUpright(q)) {
        const float xs[] = {q.bl.pos.x, q.br.pos.x, q.tl.pos.x, q.tr.pos.x};
        const float ys[] = {q.bl.pos.y, q.br.pos.y, q.tl.pos.y, q.tr.pos.y};
        const auto [loX, hiX] = std::minmax_element(std::begin(xs), std::end(xs));
        const auto [loY, hiY] = std::minmax_element(std::begin(ys), std::end(ys));
        if (*hiX <= keep.minX() || *loX >= keep.maxX() || *hiY <= keep.minY() ||
            *loY >= keep.maxY())
            return QuadCut::OUTSIDE;
        if (*loX >= keep.minX() && *hiX <= keep.maxX() && *loY >= keep.minY() &&
            *hiY <= keep.maxY())
            return QuadCut::INSIDE;
        return QuadCut::CANNOT;
    }
    if (maxX <= keep.minX() || minX >= keep.maxX() || maxY <= keep.minY() || minY >= keep.maxY() ||
        minX == maxX || minY == maxY)
        return QuadCut::OUTSIDE;
    if (minX >= keep.minX() && maxX <= keep.maxX() && minY >= keep.minY() && maxY <= keep.maxY())
        return QuadCut::INSIDE;
    if (!sameColour(q) || !affineCoords(q))
        return QuadCut::CANNOT;
    auto clampX = [&](float x) { return std::clamp(x, keep.minX(), keep.maxX()); };
    auto clampY = [&](float y) { return std::clamp(y, keep.minY(), keep.maxY()); };
    const float left = clampX(q.bl.pos.x), right = clampX(q.br.pos.x);
    const float bottom = clampY(q.bl.pos.y), top = clampY(q.tl.pos.y);
    cut.bl = cornerAt(q, left, bottom);
    cut.br = cornerAt(q, right, bottom);
    cut.tl = cornerAt(q, left, top);
    cut.tr = cornerAt(q, right, top);
    return QuadCut::CUT;
}

AlphaHole findAlphaHole(const Texture& texture) {
    AlphaHole hole;
    const int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    const std::vector<uint8_t>& px = texture.pixels();
    if (w <= 0 || h <= 0 || px.size() < size_t(w) * size_t(h) * 4)
        return hole;
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    long transparent = 0;
    uint8_t minAlpha = 255;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = &px[size_t(y) * size_t(w) * 4];
        for (int x = 0; x < w; ++x) {
            const uint8_t a = row[x * 4 + 3];
            if (a != 0) {
                minAlpha = std::min(minAlpha, a);
                continue;
            }
            ++transparent;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x + 1);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y + 1);
        }
    }
    if (transparent == 0) {
        hole.rectangular = true;
        hole.minAlpha = minAlpha;
        return hole;
    }
    // Every texel inside the bounds of the transparent ones must be transparent too.
    if (transparent != long(x1 - x0) * long(y1 - y0) || transparent == long(w) * h)
        return hole;
    hole = {true, x0, y0, x1, y1, minAlpha};
    return hole;
}

bool coveredSpan(float a, float b, const PixelAxis& axis, float& snappedA, float& snappedB) {
    double pa = axis.offset + double(std::min(a, b)) * axis.scale;
    double pb = axis.offset + double(std::max(a, b)) * axis.scale;
    auto onEdge = [](double p) { return std::fabs(p - 0.5 - std::round(p - 0.5)) < kOnEdge; };
    if (onEdge(pa) || onEdge(pb))
        return false;
    const double first = std::ceil(pa - 0.5), end = std::max(first, std::ceil(pb - 0.5));
    snappedA = float((first - axis.offset) / axis.scale);
    snappedB = float((end - axis.offset) / axis.scale);
    return true;
}

bool holeSpan(float a, float b, float ta, float tb, int t0, int t1, const PixelAxis& axis,
              float& snappedA, float& snappedB, bool& empty) {
    if (a == b || ta == tb || t1 - t0 < 1)
        return false;
    // The texel coordinate at pixel centre k is alpha + beta * k.
    const double perPoint = double(tb - ta) / double(b - a);
    const double beta = perPoint / axis.scale;
    const double alpha = double(ta) + ((0.5 - axis.offset) / axis.scale - double(a)) * perPoint;
    const double kLo = (double(t0) + 0.5 - alpha) / beta, kHi = (double(t1) - 0.5 - alpha) / beta;
    // Pixel centres between the two bounds sample transparent texels only.
    auto bound = [beta](double k, bool lower, double& out) {
        const double nearest = std::round(k);
        const double texels = std::fabs((nearest - k) * beta);
        if (texels < kOnTexelCentre) {
            out = nearest;
            return true;
        }
        if (texels < kSamplerDoubt)
            return false;
        out = lower ? std::ceil(k) : std::floor(k);
        return true;
    };
    double first = 0, last = 0;
    if (!bound(std::min(kLo, kHi), true, first) || !bound(std::max(kLo, kHi), false, last))
        return false;
    // Only pixels of the quad itself sample the texture.
    float quadA = 0, quadB = 0;
    if (!coveredSpan(a, b, axis, quadA, quadB))
        return false;
    const double quadFirst = std::round(axis.offset + double(quadA) * axis.scale);
    const double quadEnd = std::round(axis.offset + double(quadB) * axis.scale);
    first = std::max(first, quadFirst);
    last = std::min(last, quadEnd - 1);
    empty = last < first;
    if (empty)
        last = first - 1;
    snappedA = float((first - axis.offset) / axis.scale);
    snappedB = float((last + 1 - axis.offset) / axis.scale);
    return true;
}

} // namespace engine::gl
