// One-shot animations: bursts, flashes, the spawn shield and the level-up rings.
#include "art.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

// Quadratic ease-out: quick at first, then settling, for example 0.5 gives 0.75. It holds only for
// t from 0 to 1; beyond that the curve turns back (2 gives 0), so callers that speed t up clamp it
// with std::min first.
double ease(double t) {
    return 1 - (1 - t) * (1 - t);
}

// Soft ball that fades to nothing at its rim. A radius or alpha of zero or less draws nothing,
// which lets callers shrink or fade a blob to its end without testing for it.
void radialBlob(cairo_t* cr, double cx, double cy, double r, Rgb inner, Rgb outer, double alpha) {
    if (r <= 0 || alpha <= 0)
        return;
    // The bright focus sits up and to the left of the centre, which makes the ball look lit from
    // there. Its offset is about 0.28 r, so it stays inside the outer circle.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.2, cy - r * 0.2, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.55, outer.r, outer.g, outer.b, alpha * 0.85);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    // The context holds its own reference to the source pattern, so this releases only the local
    // one.
    cairo_pattern_destroy(p);
}

// Fireball, smoke and sparks, scaled to the frame.
void explosion(cairo_t* cr, double w, double h, double t, uint64_t seed, double debris) {
    double cx = w / 2, cy = h / 2, R = std::min(w, h) / 2;
    // Reseeded on each call, so every frame repeats the same random values and a given puff or
    // spark keeps its direction; only t moves it. A seed that varied by frame would make the
    // animation flicker.
    Rng rng(seed);
    // Smoke puffs grow and darken as the fire dies.
    for (int i = 0; i < 9; ++i) {
        // The order of these calls is part of the picture: an extra rng call here would shift all
        // later puffs and the sparks too.
        double a = rng.range(0, 2 * M_PI), d = rng.range(0.15, 0.45) * R * (0.4 + ease(t));
        double r = R * rng.range(0.22, 0.34) * (0.5 + t);
        // Smoke rises with the fire and thins out to nothing only at the last frame.
        double alpha = 0.6 * std::min(1.0, t / 0.15) * std::pow(1 - t, 0.8);
        // The cap matters only for the largest puffs near the end, where 0.34 * 1.5 gives 0.51 R.
        radialBlob(cr, cx + std::cos(a) * d, cy + std::sin(a) * d, std::min(r, R * 0.5),
                   hex(0x6b625a), hex(0x2b2724), alpha);
    }
    // Fireball: bright early, shrinking and cooling.
    double fire = std::max(0.0, 1 - t * 1.35);
    // The fire is out from t = 1 / 1.35, about 0.74. No random values are taken in this block, so
    // skipping it leaves the sparks unchanged.
    if (fire > 0) {
        // Growth ends at t = 0.4 while the last factor already shrinks the ball. The radius goes
        // from 0.35 R at t = 0 to about 0.63 R at t = 0.4, and the outer blob is 1.25 times that.
        double r = R * (0.35 + 0.45 * ease(std::min(1.0, t * 2.5))) * (0.6 + 0.4 * fire);
        radialBlob(cr, cx, cy, r * 1.25, hex(0xffb347), hex(0xd9411e), fire);
        radialBlob(cr, cx, cy, r * 0.75, hex(0xffffff), hex(0xffd84a), fire);
    }
    // Sparks fly outward.
    for (int i = 0; i < int(14 * debris); ++i) {
        // Both values are taken before the continue below, so the sequence does not depend on
        // which sparks are drawn.
        double a = rng.range(0, 2 * M_PI), sp = rng.range(0.45, 1.0);
        double d = R * sp * ease(t) * 0.95, len = R * 0.12 * (1 - t);
        if (len <= 0.2)
            continue;
        double x = cx + std::cos(a) * d, y = cy + std::sin(a) * d;
        cairo_move_to(cr, x, y);
        // The tail points back towards the centre, so the spark seems to streak outward.
        cairo_line_to(cr, x - std::cos(a) * len, y - std::sin(a) * len);
        setColor(cr, hex(0xffe08a), 1 - t);
        cairo_set_line_width(cr, std::max(1.0, R * 0.04));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
}

// The stroke straddles r, so the ring reaches r + width / 2. It needs an empty path on entry,
// since cairo_arc would otherwise join the current point to the circle with a line.
void ring(cairo_t* cr, double cx, double cy, double r, double width, Rgb c, double alpha) {
    if (r <= 0 || alpha <= 0)
        return;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    setColor(cr, c, alpha);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Four-pointed star. Both control points of each curve lie on the centre, which pulls the sides
// inward between the tips.
void sparkle(cairo_t* cr, double x, double y, double r, Rgb c, double alpha) {
    if (r <= 0 || alpha <= 0)
        return;
    cairo_move_to(cr, x, y - r);
    cairo_curve_to(cr, x, y, x, y, x + r, y);
    cairo_curve_to(cr, x, y, x, y, x, y + r);
    cairo_curve_to(cr, x, y, x, y, x - r, y);
    cairo_curve_to(cr, x, y, x, y, x, y - r);
    setColor(cr, c, alpha);
    cairo_fill(cr);
}

} // namespace

// A debris factor of 0.8 gives int(11.2) = 11 sparks.
void paintBulletBurst(cairo_t* cr, double w, double h, double t) {
    explosion(cr, w, h, t, 41, 0.8);
}

// The shock ring reaches its full 0.95 R at t = 0.5, the same moment its alpha falls to 0, so the
// second half shows only the explosion and the plates.
void paintTankBlast(cairo_t* cr, double w, double h, double t) {
    double cx = w / 2, cy = h / 2, R = std::min(w, h) / 2;
    // Shock ring first, then the big fireball.
    ring(cr, cx, cy, R * (0.2 + 0.75 * ease(std::min(1.0, t * 2))), R * 0.06 * (1 - t),
         hex(0xfff1c0), std::max(0.0, 0.9 - t * 1.8));
    explosion(cr, w, h, t, 77, 1.6);
    // A separate generator keeps the plates' directions independent of how many values explosion
    // uses.
    Rng rng(78);
    for (int i = 0; i < 6; ++i) { // flying plates
        double a = rng.range(0, 2 * M_PI), d = R * 0.85 * ease(t);
        cairo_save(cr);
        cairo_translate(cr, cx + std::cos(a) * d, cy + std::sin(a) * d);
        cairo_rotate(cr, a + t * 8);
        cairo_rectangle(cr, -3, -2, 6, 4);
        // Cairo transforms path points as they are added and does not save the path with the
        // state, so the turned rectangle survives this restore. The colour has to be set
        // afterwards, or the restore would discard it.
        cairo_restore(cr);
        setColor(cr, hex(0x2b2b2e), std::max(0.0, 1 - t * 1.2));
        cairo_fill(cr);
    }
}

void paintBotLevelUp(cairo_t* cr, double w, double h, double t) {
    double cx = w / 2, cy = h / 2, R = std::min(w, h) / 2;
    // Half a sine wave: 0 at the start, 1 near t = 0.45, back to 0 near 0.91. Without the clamp
    // the sine would go negative after that.
    double a = std::sin(std::min(1.0, t * 1.1) * M_PI);
    radialBlob(cr, cx, cy, R * (0.3 + 0.5 * t), hex(0xfff6c8), hex(0xffb020), 0.5 * a);
    ring(cr, cx, cy, R * (0.25 + 0.65 * ease(t)), R * 0.08, kGold, 1 - t);
    ring(cr, cx, cy, R * (0.1 + 0.5 * ease(t)), R * 0.04, hex(0xffffff), 1 - t);
    // Rising chevrons.
    for (int i = 0; i < 2; ++i) {
        // The lower chevron climbs from 0.3 R below the centre to 0.4 R above it; the second keeps
        // 0.28 R ahead.
        double y = cy + R * 0.3 - R * 0.7 * t - i * R * 0.28;
        cairo_move_to(cr, cx - R * 0.25, y + R * 0.12);
        cairo_line_to(cr, cx, y - R * 0.05);
        cairo_line_to(cr, cx + R * 0.25, y + R * 0.12);
        setColor(cr, kGold, a);
        cairo_set_line_width(cr, R * 0.09);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
}

void paintStoneSparkle(cairo_t* cr, double w, double h, double t) {
    double cx = w / 2, cy = h / 2, R = std::min(w, h) / 2;
    ring(cr, cx, cy, R * (0.15 + 0.75 * ease(t)), R * 0.1 * (1 - t), hex(0x7dffe6), 1 - t);
    Rng rng(5);
    for (int i = 0; i < 8; ++i) {
        // Stars sit 45 degrees apart, and the 0.3 radian offset keeps them off the axes.
        double a = i * M_PI / 4 + 0.3, d = R * (0.2 + 0.7 * ease(t));
        sparkle(cr, cx + std::cos(a) * d, cy + std::sin(a) * d, R * 0.18 * (1 - t * 0.7),
                hex(0xe9fffa), 1 - t);
    }
    radialBlob(cr, cx, cy, R * 0.5 * (1 - t), hex(0xffffff), hex(0x2fd6b8), 0.8 * (1 - t));
}

void paintShield(cairo_t* cr, double w, double h, double t) {
    // Looped: the pattern turns a full step over the 20 frames so the loop is seamless.
    double cx = w / 2, cy = h / 2, R = std::min(w, h) / 2 - 2;
    // Alpha is 0 at the inner circle, so the middle 55 percent stays clear and the tank can be
    // seen through it.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, R * 0.55, cx, cy, R);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.4, 0.8, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(p, 0.8, 0.4, 0.8, 1, 0.28);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.7, 0.95, 1, 0.55);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, R, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // With a width of 2, a radius of R - 1 puts the outer edge exactly on R, flush with the filled
    // disc.
    ring(cr, cx, cy, R - 1, 2, hex(0xbff0ff), 0.85);
    // Hexagon cells drifting round the rim.
    double phase = t * (2 * M_PI / 12);
    for (int i = 0; i < 12; ++i) {
        double a = phase + i * 2 * M_PI / 12, d = R * 0.82;
        double x = cx + std::cos(a) * d, y = cy + std::sin(a) * d, s = R * 0.12;
        // With no current point, the first cairo_line_to of the hexagon acts as a move; otherwise
        // a line would run in from an older path.
        cairo_new_path(cr);
        for (int k = 0; k < 6; ++k) {
            double b = k * M_PI / 3 + a;
            cairo_line_to(cr, x + std::cos(b) * s, y + std::sin(b) * s);
        }
        cairo_close_path(cr);
        // Ranges from 0 to 0.7, with three bright patches round the rim. Over one loop the t term
        // adds a whole cycle, so the glow closes as seamlessly as the movement.
        double glow = 0.35 + 0.35 * std::sin(a * 3 + t * 2 * M_PI);
        setColor(cr, hex(0xd8f8ff), glow);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
    }
    // A highlight arc on the lit side.
    cairo_arc(cr, cx, cy, R * 0.9, M_PI * 1.05, M_PI * 1.45);
    setColor(cr, Rgb{1, 1, 1}, 0.6);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void paintHeroLevelUp(cairo_t* cr, double w, double h, double t) {
    double cx = w / 2, cy = h / 2, R = std::min(w, h) / 2;
    // Linear rise to 1 at t = 0.2, then a linear fall; t = 0.6 gives 0.5.
    double a = t < 0.2 ? t / 0.2 : 1 - (t - 0.2) / 0.8;
    // Light pillar and rays.
    for (int i = 0; i < 12; ++i) {
        double ang = i * M_PI / 6 + t * 0.8;
        cairo_move_to(cr, cx, cy);
        // Since the centre is the current point, the arc is joined to it by a line, and closing
        // the path makes a thin wedge 0.18 radians wide.
        cairo_arc(cr, cx, cy, R * (0.5 + 0.45 * ease(t)), ang - 0.09, ang + 0.09);
        cairo_close_path(cr);
        setColor(cr, hex(0xfff2a8), 0.45 * a);
        cairo_fill(cr);
    }
    radialBlob(cr, cx, cy, R * 0.55, hex(0xffffff), hex(0xffc83a), 0.8 * a);
    ring(cr, cx, cy, R * (0.3 + 0.6 * ease(t)), R * 0.05, kGold, a);
    for (int i = 0; i < 10; ++i) {
        // The minus sign turns the stars against the rays.
        double ang = i * 2 * M_PI / 10 - t * 1.5, d = R * (0.35 + 0.5 * ease(t));
        sparkle(cr, cx + std::cos(ang) * d, cy + std::sin(ang) * d, R * 0.1, hex(0xffffff), a);
    }
    if (t > 0.1) { // the caption rises a little and fades over the last third
        // The caption is drawn into a group and faded as one image, so its gold and ink parts do
        // not show through each other. Each push needs the matching pop below.
        cairo_push_group(cr);
        caption(cr, "LEVEL UP", cx, cy - R * 0.15 * t, R * 0.26, kGold, kInk, R * 0.03 + 1,
                R * 1.6);
        cairo_pop_group_to_source(cr);
        // Stays fully opaque until t = 0.65.
        cairo_paint_with_alpha(cr, std::min(1.0, (1 - t) / 0.35));
    }
}

void paintMuzzleFlash(cairo_t* cr, double w, double h) {
    double cy = h / 2;
    cairo_move_to(cr, 0, cy);
    // The control points lie outside the frame, but the curve does not: halfway along it is 3/8 *
    // (0.55 + 0.35) = 0.3375 h from the centre line.
    cairo_curve_to(cr, w * 0.3, cy - h * 0.55, w * 0.7, cy - h * 0.35, w, cy);
    cairo_curve_to(cr, w * 0.7, cy + h * 0.35, w * 0.3, cy + h * 0.55, 0, cy);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.9, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 0.8, 0.3, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.4, 0.1, 0.0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    radialBlob(cr, w * 0.2, cy, h * 0.45, hex(0xffffff), hex(0xffd050), 1);
}

void paintSight(cairo_t* cr, double w, double h) {
    double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 4;
    // The wide dark pass must come first; the narrower red one on top leaves a border of (5 - 2.5)
    // / 2 = 1.25 units on each side.
    for (int pass = 0; pass < 2; ++pass) {
        Rgb c = pass == 0 ? kInk : hex(0xff5a4a);
        double lw = pass == 0 ? 5 : 2.5;
        cairo_arc(cr, cx, cy, r * 0.62, 0, 2 * M_PI);
        setColor(cr, c, pass == 0 ? 0.7 : 1);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
        for (int k = 0; k < 4; ++k) {
            double a = k * M_PI / 2;
            // Each arm starts at 0.35 r, leaving a gap round the centre dot, and crosses the
            // circle at 0.62 r.
            cairo_move_to(cr, cx + std::cos(a) * r * 0.35, cy + std::sin(a) * r * 0.35);
            cairo_line_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
        }
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    cairo_arc(cr, cx, cy, 2, 0, 2 * M_PI);
    setColor(cr, hex(0xff5a4a));
    cairo_fill(cr);
}

} // namespace assetgen
