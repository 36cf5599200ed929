// Player avatars: 37 tank crew portraits, each a different mix of skin, headgear and backdrop.
#include "art.h"

#include <cmath>

namespace assetgen {

namespace {

// One portrait's layout and looks: the disc (centre, radius), the face on it, and the choices
// its number makes.
struct Portrait {
    double cx, cy, r;
    double fr, fy; // face radius and centre height
    double ex, ey; // eye spread and height
    Rgb back, skin, hair, hat;
    int headgear; // 0 helmet, 1 beret, 2 cap with goggles, 3 bare head
    int extra;    // 0 none, 1 beard, 2 scar, 3 glasses
};

Portrait portraitOf(double w, double h, int n) {
    static const uint32_t backdrops[8] = {0x3b6fb6, 0x2f9e8f, 0xc2553a, 0x7a4ab0,
                                          0x4a8a3a, 0xb08a2a, 0x3a4a6a, 0xa03a5a};
    static const uint32_t skins[6] = {0xf3cfa8, 0xe0aa7e, 0xc68a5a, 0x9a6440, 0x6e4428, 0xf6dcc4};
    static const uint32_t hairs[6] = {0x2a1c12, 0x6a4020, 0xc8a050, 0x1a1a1a, 0xa0402a, 0x9a9a9a};
    static const uint32_t gear[6] = {0x55703a, 0x3a5a8a, 0x8a3a32, 0x6a6a60, 0xb08a3a, 0x2e3440};
    Portrait p;
    p.cx = w / 2;
    p.cy = h / 2;
    p.r = std::min(w, h) / 2 - 3;
    p.fr = p.r * 0.5;
    p.fy = p.cy - p.r * 0.02;
    p.ex = p.fr * 0.38;
    p.ey = p.fy - p.fr * 0.05;
    p.back = hex(backdrops[(n * 3) % 8]);
    p.skin = hex(skins[(n * 5 + 1) % 6]);
    p.hair = hex(hairs[(n * 7 + 2) % 6]);
    p.hat = hex(gear[(n + n / 6) % 6]);
    p.headgear = n % 4;
    p.extra = (n / 4) % 4;
    return p;
}

// The backdrop disc with its drop shadow; leaves the disc as the clip (saved state) for what
// is drawn on it.
void paintDisc(cairo_t* cr, const Portrait& p) {
    cairo_arc(cr, p.cx + 1.5, p.cy + 2, p.r, 0, 2 * M_PI);
    setColor(cr, Rgb{0, 0, 0}, 0.35);
    cairo_fill(cr);
    cairo_arc(cr, p.cx, p.cy, p.r, 0, 2 * M_PI);
    radialLitFill(cr, p.back, p.cx, p.cy, p.r, 0.3);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
}

// Shoulders in uniform, the face, and the hair that shows under a beret or on a bare head.
void paintFaceAndShoulders(cairo_t* cr, const Portrait& p) {
    const double cx = p.cx, cy = p.cy, r = p.r, fr = p.fr, fy = p.fy;
    cairo_arc(cr, cx, cy + r * 1.15, r * 0.8, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    litFill(cr, shade(p.hat, -0.1), cx - r, cy, cx + r, cy + r, 0.25);
    outlinePath(cr, 2);
    cairo_save(cr);
    cairo_translate(cr, cx, fy);
    cairo_scale(cr, 0.9, 1.05);
    cairo_arc(cr, 0, 0, fr, 0, 2 * M_PI);
    cairo_restore(cr);
    radialLitFill(cr, p.skin, cx, fy, fr, 0.2);
    outlinePath(cr, 2);
    if (p.headgear == 3 || p.headgear == 1) {
        cairo_save(cr);
        cairo_translate(cr, cx, fy - fr * 0.35);
        cairo_scale(cr, 1, 0.6);
        cairo_arc(cr, 0, 0, fr * 0.95, M_PI, 2 * M_PI);
        cairo_restore(cr);
        setColor(cr, p.hair);
        cairo_fill_preserve(cr);
        outlinePath(cr, 1.5);
    }
}

void paintEyesAndMouth(cairo_t* cr, const Portrait& p, double smile) {
    const double cx = p.cx, fr = p.fr, fy = p.fy;
    for (int s = -1; s <= 1; s += 2) {
        cairo_arc(cr, cx + s * p.ex, p.ey, fr * 0.1, 0, 2 * M_PI);
        setColor(cr, kInk);
        cairo_fill(cr);
    }
    cairo_move_to(cr, cx - fr * 0.3, fy + fr * 0.4);
    cairo_curve_to(cr, cx - fr * 0.1, fy + fr * (0.4 + smile), cx + fr * 0.1,
                   fy + fr * (0.4 + smile), cx + fr * 0.3, fy + fr * 0.4);
    setColor(cr, hex(0x5a2a1a));
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// A beard, a scar or glasses.
void paintExtra(cairo_t* cr, const Portrait& p) {
    const double cx = p.cx, fr = p.fr, fy = p.fy;
    if (p.extra == 1) {
        cairo_arc(cr, cx, fy + fr * 0.35, fr * 0.62, 0.1 * M_PI, 0.9 * M_PI);
        setColor(cr, p.hair);
        cairo_set_line_width(cr, fr * 0.25);
        cairo_stroke(cr);
    } else if (p.extra == 2) {
        cairo_move_to(cr, cx + fr * 0.5, fy - fr * 0.45);
        cairo_line_to(cr, cx + fr * 0.25, fy + fr * 0.2);
        setColor(cr, hex(0xb0503a));
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    } else if (p.extra == 3) {
        for (int s = -1; s <= 1; s += 2) {
            cairo_arc(cr, cx + s * p.ex, p.ey, fr * 0.22, 0, 2 * M_PI);
            setColor(cr, kInk);
            cairo_set_line_width(cr, 1.6);
            cairo_stroke(cr);
        }
    }
}

// A helmet with its rim, a beret with its badge, or a cap with goggles (a bare head has none).
void paintHeadgear(cairo_t* cr, const Portrait& p) {
    const double cx = p.cx, fr = p.fr, fy = p.fy;
    const Rgb hat = p.hat;
    if (p.headgear == 0) {
        cairo_arc(cr, cx, fy - fr * 0.15, fr * 1.05, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        litFill(cr, hat, cx - fr, fy - fr, cx + fr, fy, 0.3);
        outlinePath(cr, 2);
        roundedRect(cr, cx - fr * 1.15, fy - fr * 0.25, fr * 2.3, fr * 0.22, 2);
        setColor(cr, shade(hat, -0.25));
        cairo_fill_preserve(cr);
        outlinePath(cr, 1.5);
    } else if (p.headgear == 1) {
        cairo_save(cr);
        cairo_translate(cr, cx + fr * 0.2, fy - fr * 0.75);
        cairo_scale(cr, 1.15, 0.5);
        cairo_arc(cr, 0, 0, fr, 0, 2 * M_PI);
        cairo_restore(cr);
        litFill(cr, hat, cx - fr, fy - fr, cx + fr, fy, 0.3);
        outlinePath(cr, 2);
        cairo_arc(cr, cx - fr * 0.45, fy - fr * 0.75, fr * 0.14, 0, 2 * M_PI);
        setColor(cr, kGold);
        cairo_fill(cr);
    } else if (p.headgear == 2) {
        cairo_arc(cr, cx, fy - fr * 0.3, fr * 0.98, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        litFill(cr, hat, cx - fr, fy - fr, cx + fr, fy, 0.3);
        outlinePath(cr, 2);
        for (int s = -1; s <= 1; s += 2) {
            cairo_arc(cr, cx + s * fr * 0.38, fy - fr * 0.55, fr * 0.24, 0, 2 * M_PI);
            setColor(cr, hex(0x8fd8ff));
            cairo_fill_preserve(cr);
            outlinePath(cr, 2);
        }
    }
}

// The gold rim round the disc, outlined in ink.
void paintRim(cairo_t* cr, const Portrait& p) {
    cairo_arc(cr, p.cx, p.cy, p.r, 0, 2 * M_PI);
    setColor(cr, kGold);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke_preserve(cr);
    setColor(cr, kInk);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

} // namespace

void paintHead(cairo_t* cr, double w, double h, int n) {
    Rng rng(1000 + n);
    const Portrait p = portraitOf(w, h, n);
    paintDisc(cr, p);
    paintFaceAndShoulders(cr, p);
    paintEyesAndMouth(cr, p, rng.range(0.15, 0.35));
    paintExtra(cr, p);
    paintHeadgear(cr, p);
    cairo_restore(cr); // the disc's clip
    paintRim(cr, p);
}

} // namespace assetgen
