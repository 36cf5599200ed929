/*
 * Draws into an in-memory ARGB image through cairo and saves the pixels as PNG. A shape is usually
 * made in steps on one context: a path is built, a lit fill paints it and keeps it, and
 * outlinePath strokes it and uses it up. Text follows the same idea, with glyphs turned into a
 * path that is stroked for the outline and then filled. The caption font is shared by the whole
 * process and read without the lock, so loadCaptionFont has to finish before threads start drawing
 * text.
 */
#include "canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include <png.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <vector>

namespace assetgen {

// Splits 0xRRGGBB into channels in 0..1; 0xff8000 gives 1.0, 0.502 and 0. Bits above the low 24
// are ignored.
Rgb hex(uint32_t rgb) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
}

Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The size of f is the share of white or black mixed in: 0.22 moves each channel 22% of the way to
// 1, and -1 gives pure black.
Rgb shade(Rgb c, double f) {
    return f >= 0 ? mix(c, Rgb{1, 1, 1}, f) : mix(c, Rgb{0, 0, 0}, -f);
}

// The context is created from the surface, so surface_ must stay declared before cr_ in the class,
// because members are initialised in declaration order.
Canvas::Canvas(int width, int height)
    : width_(width), height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

bool Canvas::writePng(const std::string& path) const {
    // Drawing may still be pending inside cairo; the flush completes it before the pixels are read
    // directly.
    cairo_surface_flush(surface_);
    // Always 8-bit RGBA with straight alpha (cairo's own writer drops the alpha channel of
    // opaque pictures); cairo's pixels are premultiplied, so undo that here.
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    // The stride is in bytes and may be larger than width * 4, so each row is found through it.
    // The PNG buffer is packed without padding.
    int stride = cairo_image_surface_get_stride(surface_);
    std::vector<unsigned char> rgba(size_t(width_) * height_ * 4);
    for (int y = 0; y < height_; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < width_; ++x) {
            uint32_t p = row[x];
            unsigned a = p >> 24;
            unsigned char* o = &rgba[(size_t(y) * width_ + x) * 4];
            // Divides by alpha with rounding to nearest: a stored 64 at alpha 128 becomes (64 *
            // 255 + 64) / 128 = 128. Alpha 0 yields 0 and avoids a division by zero; the clamps
            // below stop a channel larger than its alpha from wrapping past 255.
            auto un = [a](unsigned c) { return a ? (c * 255 + a / 2) / a : 0u; };
            o[0] = (unsigned char)std::min(255u, un((p >> 16) & 255));
            o[1] = (unsigned char)std::min(255u, un((p >> 8) & 255));
            o[2] = (unsigned char)std::min(255u, un(p & 255));
            o[3] = (unsigned char)a;
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width_);
    image.height = png_uint_32(height_);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), width_ * 4, nullptr)) {
        std::fprintf(stderr, "assetgen: cannot write %s: %s\n", path.c_str(), image.message);
        return false;
    }
    return true;
}

// One SplitMix64 step. The unsigned arithmetic wraps by design, so a given seed yields the same
// sequence on every platform.
uint64_t Rng::nextU64() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rng::next() {
    // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53, so the
    // largest result is just below 1.
    return (nextU64() >> 11) * (1.0 / 9007199254740992.0);
}

void setColor(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side, or the corner arcs would overlap; a 40 x 20 box
    // asked for r = 15 gets 10.
    r = std::min(r, std::min(w, h) / 2);
    // Starts a fresh sub-path so that no line is drawn from the previous current point to the
    // first arc. The straight sides come from cairo_arc joining each arc to the one before.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// The gradient runs from (x0, y0) to (x1, y1), lightest at the start, the plain base colour
// halfway and darkest at the end. Beyond both points the end colours continue.
void litFill(cairo_t* cr, Rgb base, double x0, double y0, double x1, double y1, double contrast) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    Rgb hi = shade(base, contrast);
    Rgb lo = shade(base, -contrast);
    cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(p, 0.5, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, p);
    // Keeps the path so the caller can outline the same shape next; a caller that does not must
    // clear it before starting another.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

// The bright inner circle sits 0.35 r up and left of the centre, which makes a disc look like a
// lit ball. The outer circle is 1.05 r, so the rim stops just short of the darkest shade.
void radialLitFill(cairo_t* cr, Rgb base, double cx, double cy, double r, double contrast) {
    cairo_pattern_t* p =
        cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.35, r * 0.1, cx, cy, r * 1.05);
    Rgb hi = shade(base, contrast);
    Rgb lo = shade(base, -contrast);
    cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(p, 0.55, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

void outlinePath(cairo_t* cr, double width, Rgb c) {
    setColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Draws five boxes from largest to smallest, each with a fifth of alpha, so the layers build up
// towards the middle. With offset 4 the growth g runs from 7 down to 1.4, half of it on each side.
// Where all five overlap the darkness is 1 - (1 - alpha / 5)^5, about 0.41 for alpha 0.5.
void boxShadow(cairo_t* cr, double x, double y, double w, double h, double r, double offset,
               double alpha) {
    // Concentric translucent boxes fake a blur that costs nothing at run time.
    const int steps = 5;
    for (int i = steps; i >= 1; --i) {
        double g = i * offset * 0.35;
        roundedRect(cr, x + offset - g / 2, y + offset - g / 2, w + g, h + g, r + g / 2);
        cairo_set_source_rgba(cr, 0, 0, 0, alpha / steps);
        cairo_fill(cr);
    }
}

void ellipseShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Scaling turns the unit circle and its gradient into the ellipse together. Both radii must be
    // non-zero, since a zero scale puts the context into an error state.
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.6, 0, 0, 0, alpha * 0.7);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

namespace {

// Guards loading. A non-null captionFace also marks the font as loaded, and it draws from ftFace,
// so ftFace and ftLibrary must outlive it.
std::mutex fontMutex;
cairo_font_face_t* captionFace = nullptr;
FT_Library ftLibrary = nullptr;
FT_Face ftFace = nullptr;

// Until a font file has been loaded, this asks cairo for the family by name, and the result then
// depends on the fonts installed.
void useCaptionFont(cairo_t* cr, double size) {
    if (captionFace) {
        cairo_set_font_face(cr, captionFace);
    } else {
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    }
    cairo_set_font_size(cr, size);
}

} // namespace

bool loadCaptionFont(const std::string& ttfPath) {
    std::lock_guard<std::mutex> lock(fontMutex);
    if (captionFace)
        return true;
    if (FT_Init_FreeType(&ftLibrary) != 0)
        return false;
    if (FT_New_Face(ftLibrary, ttfPath.c_str(), 0, &ftFace) != 0) {
        std::fprintf(stderr, "assetgen: cannot open font %s\n", ttfPath.c_str());
        return false;
    }
    // cairo-ft serialises its own use of the face, so one face serves every worker thread.
    captionFace = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
    return true;
}

// Returns the advance, not the inked width, so side bearings and trailing spaces count.
double textWidth(cairo_t* cr, const std::string& text, double size) {
    cairo_save(cr);
    useCaptionFont(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_restore(cr);
    return ext.x_advance;
}

// Leaves the text as the current path. The height is taken from "0", not from the text, so
// captions of one size share a baseline whatever their letters. The bearing is negative above the
// baseline: -14 with cy = 100 puts the baseline at 107 and the digit's top at 93.
static void textPathAt(cairo_t* cr, const std::string& text, double x, double cy, double size) {
    useCaptionFont(cr, size);
    cairo_text_extents_t te;
    cairo_text_extents(cr, "0", &te);
    // Centre on the cap height so captions sit visually in the middle of their buttons.
    double baseline = cy - te.y_bearing / 2;
    cairo_new_path(cr);
    cairo_move_to(cr, x, baseline);
    cairo_text_path(cr, text.c_str());
}

static void paintText(cairo_t* cr, const std::string& text, double x, double cy, double size,
                      Rgb fill, Rgb outline, double outlineWidth) {
    if (outlineWidth > 0) {
        // A soft drop shadow down-right, away from the light, then the outline.
        textPathAt(cr, text, x + size * 0.04, cy + size * 0.07, size);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        // A stroke is centred on the glyph edge, so twice the width leaves outlineWidth visible
        // outside. The width and join set here also serve the outline stroke below.
        cairo_set_line_width(cr, outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
        textPathAt(cr, text, x, cy, size);
        setColor(cr, outline);
        cairo_stroke_preserve(cr);
    } else {
        textPathAt(cr, text, x, cy, size);
    }
    // The fill goes last to cover the inner half of the outline, which would otherwise thin the
    // letters.
    setColor(cr, fill);
    cairo_fill(cr);
}

// Size and outline shrink by the same factor: text 200 wide with maxWidth 150 goes from size 20 to
// 15 and from outline 3 to 2.25.
void caption(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb fill,
             Rgb outline, double outlineWidth, double maxWidth) {
    double w = textWidth(cr, text, size);
    if (maxWidth > 0 && w > maxWidth) {
        size *= maxWidth / w;
        outlineWidth *= maxWidth / w;
        // Measured again because hinted glyph widths need not scale exactly, and the centring uses
        // this width.
        w = textWidth(cr, text, size);
    }
    cairo_save(cr);
    paintText(cr, text, cx - w / 2, cy, size, fill, outline, outlineWidth);
    cairo_restore(cr);
}

void captionLeft(cairo_t* cr, const std::string& text, double x, double cy, double size, Rgb fill,
                 Rgb outline, double outlineWidth) {
    cairo_save(cr);
    paintText(cr, text, x, cy, size, fill, outline, outlineWidth);
    cairo_restore(cr);
}

} // namespace assetgen
