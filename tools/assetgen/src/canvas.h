// Drawing surface and the small painting vocabulary every picture of the game shares:
// colours, lit fills, outlines, soft shadows and captions in the game's font.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace assetgen {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb hex(uint32_t rgb);
Rgb mix(Rgb a, Rgb b, double t);
// f > 0 moves towards white, f < 0 towards black.
Rgb shade(Rgb c, double f);

// An ARGB32 image with its own cairo context.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Writes straight-alpha RGBA PNG; returns false and logs on failure.
    bool writePng(const std::string& path) const;

private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Deterministic generator for the art (the tool's own, not the game's rand()).
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint64_t nextU64();
    double next(); // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * next(); }

private:
    uint64_t state_;
};

void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

// The one light of the game comes from the upper left: lit fills are brighter there.
void litFill(cairo_t* cr, Rgb base, double x0, double y0, double x1, double y1,
             double contrast = 0.22);
void radialLitFill(cairo_t* cr, Rgb base, double cx, double cy, double r, double contrast = 0.3);
void outlinePath(cairo_t* cr, double width, Rgb c = hex(0x15171c));

// Blurred-looking shadow of a rounded box, cast down-right away from the light.
void boxShadow(cairo_t* cr, double x, double y, double w, double h, double r, double offset,
               double alpha);
void ellipseShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha);

// Captions use DejaVu Sans Bold (the same face the game ships as font/font.ttf).
bool loadCaptionFont(const std::string& ttfPath);
double textWidth(cairo_t* cr, const std::string& text, double size);
// Draws text centred on (cx, cy); shrinks the size until it fits maxWidth when maxWidth > 0.
void caption(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb fill,
             Rgb outline = hex(0x15171c), double outlineWidth = 3.0, double maxWidth = 0);
// Left-aligned variant: x is the left edge.
void captionLeft(cairo_t* cr, const std::string& text, double x, double cy, double size, Rgb fill,
                 Rgb outline = hex(0x15171c), double outlineWidth = 3.0);

} // namespace assetgen
