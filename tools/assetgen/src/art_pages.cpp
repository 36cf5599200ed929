// The screens around the battle: the front page with its garage, the result panel, the
// leaderboard and the rating prompt. Same style as the head-up display: chunky rounded panels
// with a dark outline, lit from the upper left.
#include "art.h"

#include <cmath>

namespace assetgen {

// A camouflage backdrop shared by the front page, the loading overlay and the result veil.
void paintBackdrop(cairo_t* cr, double w, double h) {
    // The gradient axis leans to the right, so the upper left stays the lightest corner.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w * 0.3, h);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.22, 0.29, 0.22);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.09, 0.12, 0.1);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    // The fixed seed gives the same blotches on each run for a given size. Adding or reordering
    // draws inside the loop changes all the blotches that follow.
    Rng rng(3);
    for (int i = 0; i < 60; ++i) {
        double x = rng.range(0, w), y = rng.range(0, h), r = rng.range(30, 90);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, rng.range(0, M_PI));
        cairo_scale(cr, 1.6, 0.8);
        cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
        cairo_restore(cr);
        setColor(cr, rng.next() < 0.5 ? hex(0x2e3b26) : hex(0x1c2419), 0.45);
        cairo_fill(cr);
    }
    // Hex grid overlay.
    setColor(cr, Rgb{1, 1, 1}, 0.04);
    cairo_set_line_width(cr, 1.5);
    double s = 28;
    for (double y = 0; y < h + s; y += s * 1.5)
        for (double x = 0; x < w + s; x += s * std::sqrt(3.0)) {
            // Pointy-top hexagons of radius 28 are about 48.5 wide and their rows are 42 apart.
            // Odd rows move right by half a width, about 24.2, so that neighbouring cells share
            // edges.
            double ox = (int(y / (s * 1.5)) % 2) * s * std::sqrt(3.0) / 2;
            // Without a new sub-path, the first line_to would draw a line from the previous
            // hexagon.
            cairo_new_sub_path(cr);
            for (int k = 0; k < 6; ++k) {
                double a = M_PI / 6 + k * M_PI / 3;
                cairo_line_to(cr, x + ox + std::cos(a) * s, y + std::sin(a) * s);
            }
            cairo_close_path(cr);
        }
    // The whole grid is stroked at once, so shared edges are blended a single time; stroking each
    // cell separately would make them brighter than the outer ones.
    cairo_stroke(cr);
    // Vignette.
    cairo_pattern_t* v = cairo_pattern_create_radial(w / 2, h / 2, h * 0.3, w / 2, h / 2, w * 0.7);
    // Fully clear inside the inner circle, then darker towards the outer one, whose radius follows
    // the width.
    cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0.55);
    cairo_set_source(cr, v);
    cairo_paint(cr);
    cairo_pattern_destroy(v);
}

// --- the result panel and the leaderboard ---

void paintResultPanel(cairo_t* cr, double w, double h) {
    // The veil goes down first and covers the whole picture, so the panel stands out against
    // whatever lies below.
    cairo_rectangle(cr, 0, 0, w, h);
    setColor(cr, hex(0x05080c), 0.6);
    cairo_fill(cr);
    // The panel has a fixed size, but its position follows h, with fractions counted up from the
    // bottom edge. At h = 720 it spans y 130 to 630, the banner 104 to 184 across its top edge,
    // and the rows are centred at 216, 288 and 360. A height below about 547 would push the
    // panel's top out of the picture.
    double cw = 640, ch = 500, x = (w - cw) / 2, y = h - 0.25 * h - ch + 90;
    paintPanel(cr, x, y, cw, ch, hex(0x22324a), 24);
    roundedRect(cr, x + 40, h - 0.8 * h - 40, cw - 80, 80, 20);
    litFill(cr, hex(0xb8301e), 0, h - 0.8 * h - 40, 0, h - 0.8 * h + 40, 0.25);
    outlinePath(cr, 3);
    for (int i = 0; i < 3; ++i) {
        // Each row is a tenth of h below the one before, while its height stays 50, so h must
        // exceed 500 for the rows not to touch.
        double ry = h - (0.7 - 0.1 * i) * h;
        roundedRect(cr, x + 90, ry - 25, cw - 180, 50, 14);
        setColor(cr, Rgb{0, 0, 0}, 0.3);
        cairo_fill(cr);
    }
}

// The caption's centre is tied to the plate: 40 + (w - 100) / 2 gives w / 2 - 10, and 12 + 40 / 2
// gives 32. Moving or resizing the plate means moving the caption too.
void paintLeaderboard(cairo_t* cr, double w, double h) {
    paintPanel(cr, 4, 4, w - 12, h - 12, hex(0x22324a), 22);
    roundedRect(cr, 40, 12, w - 100, 40, 14);
    litFill(cr, kGold, 0, 12, 0, 52, 0.25);
    outlinePath(cr, 2.5);
    caption(cr, "LEADERBOARD", w / 2 - 10, 32, 24, Rgb{1, 1, 1}, kInk, 2.5);
    cairo_move_to(cr, 30, h - 0.12 * h);
    cairo_line_to(cr, w - 38, h - 0.12 * h);
    setColor(cr, kGold, 0.6);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// The radius comes from the width alone, so the picture is expected to be about square. The disc
// sits 2 up and left of the middle to make room for the shadow: at 80 by 80 the shadow ends at x
// 76 and y 77.
void paintCloseButton(cairo_t* cr, double w, double h) {
    double cx = w / 2 - 2, cy = h / 2 - 2, r = w / 2 - 8;
    ellipseShadow(cr, cx + 4, cy + 5, r + 2, r + 2, 0.5);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    radialLitFill(cr, hex(0xd0402e), cx, cy, r, 0.3);
    outlinePath(cr, 4);
    caption(cr, "X", cx, cy, r * 1.2, Rgb{1, 1, 1}, kInk, 4);
}

// --- the front page and its garage ---

void paintGarageStage(cairo_t* cr, double w, double h) {
    paintPanel(cr, 4, 4, w - 12, h - 12, hex(0x1e2a38), 20);
    double cx = w / 2, cy = h / 2;
    // Goes from the largest disc to the smallest, with radii 56, 46 and 36, so each smaller one
    // lands on top and leaves a ring of the last visible.
    for (int i = 3; i >= 1; --i) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, 1, 0.92);
        cairo_arc(cr, 0, 0, 26.0 + i * 10, 0, 2 * M_PI);
        cairo_restore(cr);
        litFill(cr, shade(hex(0x3a4a5e), 0.08 * i), cx - 100, cy - 100, cx + 100, cy + 100, 0.2);
        outlinePath(cr, 2);
    }
    for (int k = 0; k < 8; ++k) {
        double a = k * M_PI / 4;
        // The dots run midway between the radii 46 and 56, and 47 is 51 with the same 0.92
        // flattening as the discs. Change these numbers together with the disc sizes.
        cairo_arc(cr, cx + std::cos(a) * 51, cy + std::sin(a) * 47, 2.5, 0, 2 * M_PI);
        setColor(cr, kGold, 0.9);
        cairo_fill(cr);
    }
}

void paintTitle(cairo_t* cr, double w, double h) {
    // Text sizes are fixed while the vertical positions follow h, so a lower picture brings the
    // two lines closer together.
    caption(cr, "VORLASKADE", w / 2, h * 0.44, 64, kGold, kInk, 5, w - 20);
    caption(cr, "TANK BATTLE", w / 2, h * 0.86, 20, Rgb{1, 1, 1}, kInk, 2.5);
}

void paintCounterPanel(cairo_t* cr, double w, double h, bool diamond) {
    // The pill starts at 0.45 h so that the coin or diamond, centred at 0.48 h and painted later,
    // covers its left end. A corner radius of half the height makes the ends round.
    roundedRect(cr, h * 0.45, 6, w - h * 0.45 - 6, h - 14, (h - 14) / 2);
    boxShadow(cr, h * 0.45, 6, w - h * 0.45 - 6, h - 14, (h - 14) / 2, 3, 0.4);
    roundedRect(cr, h * 0.45, 6, w - h * 0.45 - 6, h - 14, (h - 14) / 2);
    setColor(cr, hex(0x141a24), 0.85);
    cairo_fill_preserve(cr);
    outlinePath(cr, 2.5);
    if (diamond)
        paintDiamond(cr, h * 0.48, h / 2 - 2, h * 0.38);
    else
        paintCoin(cr, h * 0.48, h / 2 - 2, h * 0.4);
    // Plus sign at the right end, as in shop counters.
    cairo_arc(cr, w - h * 0.42, h / 2 - 4, h * 0.22, 0, 2 * M_PI);
    setColor(cr, hex(0x43c35a));
    cairo_fill_preserve(cr);
    outlinePath(cr, 2);
    caption(cr, "+", w - h * 0.42, h / 2 - 4, h * 0.4, Rgb{1, 1, 1}, kInk, 0);
}

void paintArrowButton(cairo_t* cr, double w, double h, bool right) {
    // The body leaves 3 free at the left and top but 6 at the right and bottom, on the side where
    // the shadow falls.
    double x = 3, y = 3, bw = w - 9, bh = h - 9;
    boxShadow(cr, x, y, bw, bh, 12, 4, 0.45);
    roundedRect(cr, x, y, bw, bh, 12);
    litFill(cr, hex(0x3a78c8), x, y, x, y + bh, 0.22);
    outlinePath(cr, 3);
    double cx = x + bw / 2, cy = y + bh / 2, s = bw * 0.28;
    // Only the horizontal offsets are multiplied by d, which mirrors the arrow. With s = 14, the
    // right arrow has its base 8.4 left of the centre and its tip 9.8 right of it.
    double d = right ? 1 : -1;
    cairo_move_to(cr, cx - d * s * 0.6, cy - s);
    cairo_line_to(cr, cx + d * s * 0.7, cy);
    cairo_line_to(cr, cx - d * s * 0.6, cy + s);
    cairo_close_path(cr);
    setColor(cr, Rgb{1, 1, 1});
    cairo_fill_preserve(cr);
    outlinePath(cr, 2.5);
}

void paintPropertyRow(cairo_t* cr, double w, double h) {
    roundedRect(cr, 2, 4, w - 4, h - 8, (h - 8) / 2);
    setColor(cr, Rgb{0, 0, 0}, 0.45);
    cairo_fill_preserve(cr);
    outlinePath(cr, 2, hex(0x4a5a70));
}

// kind must be 0 to 3: it indexes the tint table before the switch, so the default branch serves
// kind 3 alone.
void paintPropertyIcon(cairo_t* cr, double w, double h, int kind) {
    double cx = w / 2, cy = h / 2, r = w * 0.42;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    static const uint32_t tints[4] = {0xc8401e, 0x3b6fb6, 0xc23b4a, 0x2f9e8f};
    radialLitFill(cr, hex(tints[kind]), cx, cy, r, 0.3);
    outlinePath(cr, 2);
    switch (kind) {
    case 0: // attack: crosshair
        cairo_arc(cr, cx, cy, r * 0.5, 0, 2 * M_PI);
        // Starting each bar with move_to keeps it separate from the circle, so one stroke draws
        // the whole crosshair.
        cairo_move_to(cr, cx - r * 0.8, cy);
        cairo_line_to(cr, cx + r * 0.8, cy);
        cairo_move_to(cr, cx, cy - r * 0.8);
        cairo_line_to(cr, cx, cy + r * 0.8);
        setColor(cr, Rgb{1, 1, 1});
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
        break;
    case 1:
        paintShieldIcon(cr, cx, cy, r * 0.62, hex(0xdfe8f2));
        break;
    case 2:
        paintHeart(cr, cx, cy, r * 0.55, hex(0xfff0f0));
        break;
    default:
        // Two chevrons pointing right, the second 0.4 r further along.
        for (int i = 0; i < 2; ++i) {
            double x = cx - r * 0.35 + i * r * 0.4;
            cairo_move_to(cr, x, cy - r * 0.45);
            cairo_line_to(cr, x + r * 0.35, cy);
            cairo_line_to(cr, x, cy + r * 0.45);
        }
        setColor(cr, Rgb{1, 1, 1});
        cairo_set_line_width(cr, 3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        break;
    }
}

void paintNameBox(cairo_t* cr, double w, double h) {
    roundedRect(cr, 2, 2, w - 4, h - 4, 12);
    litFill(cr, hex(0xf4f1ea), 0, 0, 0, h, 0.06);
    outlinePath(cr, 3);
}

// The colour index goes to tankColour, so the swatch follows the colour defined there for tanks.
// The white ring sits 3 inside the rim to stay clear of the dark outline.
void paintColourButton(cairo_t* cr, double w, double h, int colour) {
    double cx = w / 2 - 1, cy = h / 2 - 1, r = w / 2 - 4;
    ellipseShadow(cr, cx + 2, cy + 3, r + 1, r + 1, 0.5);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    radialLitFill(cr, tankColour(colour), cx, cy, r, 0.35);
    outlinePath(cr, 3);
    cairo_arc(cr, cx, cy, r - 3, 0, 2 * M_PI);
    setColor(cr, Rgb{1, 1, 1}, 0.6);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void paintFreeCoinsButton(cairo_t* cr, double w, double h) {
    paintButton(cr, w, h, hex(0xd0402e), "", 0);
    // The caption's centre is moved 17 to the right of the middle to make room for the coin. The
    // amount is drawn as text, so changing it means painting the picture again.
    paintCoin(cr, 30, h / 2 - 3, 17);
    caption(cr, "FREE 800", w / 2 + 17, h / 2 - 3, 26, Rgb{1, 1, 1}, kInk, 2.5, w - 70);
}

// --- the rating prompt ---

void paintRatingPanel(cairo_t* cr, double w, double h) {
    // Paints the panel and its two texts but no stars; the area below the second line stays empty.
    // Both texts sit at fixed distances from the top.
    paintPanel(cr, 4, 4, w - 12, h - 12, hex(0x22324a), 22);
    caption(cr, "RATE US", w / 2, 46, 34, kGold, kInk, 3);
    caption(cr, "ENJOYING THE BATTLE? TAP THE STARS", w / 2, 92, 18, Rgb{1, 1, 1}, kInk, 2, w - 60);
}

void paintThankYouNote(cairo_t* cr, double w, double h) {
    paintPanel(cr, 4, 4, w - 12, h - 12, hex(0x2a7a3a), 20);
    caption(cr, "THANK YOU!", w / 2, h * 0.36, 36, Rgb{1, 1, 1}, kInk, 3);
    // The coin and the caption are offset to opposite sides of the middle so that they read as one
    // centred line; a longer text needs both offsets adjusted.
    paintCoin(cr, w / 2 - 62, h * 0.72, 14);
    caption(cr, "+800 COINS", w / 2 + 16, h * 0.72, 22, kGold, kInk, 2.5);
}

} // namespace assetgen
