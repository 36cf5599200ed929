// Plain value types shared by the whole engine: points, sizes, rectangles, colours, transforms.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

// Equality compares the floats exactly, with no tolerance, so two positions reached by different
// arithmetic may compare unequal.
struct Vec2 {
    float x = 0.f;
    float y = 0.f;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Vec2& o) const { return (*this - o).length(); }
};

struct Size {
    float width = 0.f;
    float height = 0.f;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size& o) const {
        return width == o.width && height == o.height;
    }
};

// The max edges are origin plus size, so a negative width puts maxX below minX and containsPoint
// then rejects all points.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr float minX() const { return origin.x; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float maxY() const { return origin.y + size.height; }
    constexpr float midX() const { return origin.x + size.width * 0.5f; }
    constexpr float midY() const { return origin.y + size.height * 0.5f; }
    // Edges count as inside.
    constexpr bool containsPoint(const Vec2& p) const {
        // Rectangles that share an edge both claim a point on it: (10, 5) lies in Rect(0, 0, 10,
        // 10) and in Rect(10, 0, 10, 10). A zero-size rectangle still contains its own origin.
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    // Only declared here because the type is incomplete inside its own body; the inline
    // definitions below the struct let many source files include this header without duplicate
    // symbols.
    static const Color3B kWhite, kBlack, kRed, kGreen, kBlue, kYellow, kOrange, kGray;
};
inline constexpr Color3B Color3B::kWhite{255, 255, 255};
inline constexpr Color3B Color3B::kBlack{0, 0, 0};
inline constexpr Color3B Color3B::kRed{255, 0, 0};
inline constexpr Color3B Color3B::kGreen{0, 255, 0};
inline constexpr Color3B Color3B::kBlue{0, 0, 255};
inline constexpr Color3B Color3B::kYellow{255, 255, 0};
inline constexpr Color3B Color3B::kOrange{255, 127, 0};
inline constexpr Color3B Color3B::kGray{166, 166, 166};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_)
        : r(r_), g(g_), b(b_), a(a_) {}
    // Not explicit, so a Color3B can be passed wherever a Color4B is expected and becomes fully
    // opaque.
    constexpr Color4B(const Color3B& c, uint8_t a_ = 255) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr bool operator==(const Color4B& o) const {
        return r == o.r && g == o.g && b == o.b && a == o.a;
    }
    static const Color4B kWhite, kBlack;
};
inline constexpr Color4B Color4B::kWhite{255, 255, 255, 255};
inline constexpr Color4B Color4B::kBlack{0, 0, 0, 255};

// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    // The defaults form the identity, which leaves points unchanged.
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;
    constexpr Vec2 apply(const Vec2& p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    // (*this) after (inner): first inner, then this.
    constexpr Affine concat(const Affine& inner) const {
        // The inner translation goes through this transform's linear part before this translation
        // is added, so order matters. With this = scale 2, tx 10 and inner = tx 3, the result has
        // tx 2*3 + 10 = 16; the other way round it is 10 + 3 = 13.
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    Affine inverted() const {
        float det = a * d - b * c;
        // A transform that flattens the plane has no inverse; the identity is returned instead of
        // dividing by zero. Only an exact zero is caught, so a tiny determinant yields very large
        // coefficients.
        if (det == 0.f)
            return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The new translation is the old one sent through the inverted linear part and negated.
        // For scale 2, tx 10 this gives ia 0.5 and tx -5, so x = 16 maps back to 8 - 5 = 3.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
};

} // namespace engine
