// Head-up display and menus: chunky rounded panels with a dark outline, lit from the upper
// left, a drop shadow down-right, and white captions with a dark outline.
#include "art.h"
#include "geometry.h"

#include <cmath>

namespace assetgen {

// Paints the interface: panels, buttons, icons, battle display, joystick and the upgrade reel.
// Each function draws into the caller's cairo context and returns nothing, so the finished picture
// depends on paint order, usually shadow, body, highlight, outline and then text. Small shapes
// such as coin, heart and shield take a centre and a radius so that larger icons can reuse them;
// the others mostly fill a box of w by h from the origin. The reel pieces depend on each other
// through the window size in geo.
void paintPanel(cairo_t* cr, double x, double y, double w, double h, Rgb base, double radius) {
    boxShadow(cr, x, y, w, h, radius, 4, 0.45);
    roundedRect(cr, x, y, w, h, radius);
    // The gradient ends only 30% across but at full height, which tilts the light slightly instead
    // of running it straight down.
    litFill(cr, base, x, y, x + w * 0.3, y + h, 0.18);
    outlinePath(cr, 3);
    // Inner bevel line catches the light along the top.
    roundedRect(cr, x + 4, y + 4, w - 8, h - 8, std::max(1.0, radius - 3));
    // Half transparent, so the bevel blends with the gradient beneath it.
    setColor(cr, shade(base, 0.35), 0.5);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void paintButton(cairo_t* cr, double w, double h, Rgb base, const std::string& text,
                 double textSize) {
    // Leaves 3 units free on the left and top and 6 on the right and bottom, where the shadow
    // falls. The corner radius is 35% of the height until it reaches 18, so tall buttons do not
    // turn into pills.
    double x = 3, y = 3, bw = w - 9, bh = h - 9, r = std::min(bh * 0.35, 18.0);
    boxShadow(cr, x, y, bw, bh, r, 4, 0.5);
    // Darker lip at the bottom gives the button its thickness.
    roundedRect(cr, x, y + 3, bw, bh - 3, r);
    setColor(cr, shade(base, -0.45));
    cairo_fill(cr);
    // The face is 4 shorter than the button, and that difference is the strip of dark lip left
    // visible at the bottom.
    roundedRect(cr, x, y, bw, bh - 4, r);
    litFill(cr, base, x, y, x, y + bh, 0.2);
    // litFill leaves its path in place. Without this reset the gloss would be filled together with
    // the whole face and whiten all of it.
    cairo_new_path(cr);
    // Gloss on the upper half.
    roundedRect(cr, x + 5, y + 4, bw - 10, (bh - 4) * 0.42, r * 0.7);
    setColor(cr, Rgb{1, 1, 1}, 0.22);
    cairo_fill(cr);
    // Goes round face and lip together, so both read as one solid block.
    roundedRect(cr, x, y, bw, bh, r);
    outlinePath(cr, 3);
    // The label is centred on the face, not on the full height, so it sits 2 units above the
    // button's middle. Empty text draws no label.
    if (!text.empty())
        caption(cr, text, x + bw / 2, y + (bh - 4) / 2, textSize, Rgb{1, 1, 1}, kInk,
                textSize * 0.09, bw - 16);
}

// Lays out 0 to 9 in ten cells of equal width, so a digit can be picked by position alone. With w
// = 200 a cell is 20 wide and the digit 3 is centred at 70.
void paintDigitStrip(cairo_t* cr, double w, double h, Rgb fill, Rgb outline) {
    double cell = w / 10;
    for (int d = 0; d < 10; ++d) {
        std::string s(1, char('0' + d));
        caption(cr, s, cell * d + cell / 2, h / 2, h * 0.82, fill, outline, 2.2, cell - 2);
    }
}

void paintMinus(cairo_t* cr, double w, double h) {
    // The bar stays 6 units thick whatever the sprite's height; only its length follows the width.
    roundedRect(cr, 2, h / 2 - 3, w - 4, 6, 2);
    setColor(cr, hex(0xff4a3a));
    cairo_fill_preserve(cr);
    outlinePath(cr, 1.8);
}

void paintCoin(cairo_t* cr, double cx, double cy, double r) {
    // A darker disc, moved slightly down and right, goes first and shows past the coin's edge as
    // its thickness.
    cairo_arc(cr, cx + r * 0.08, cy + r * 0.12, r, 0, 2 * M_PI);
    setColor(cr, hex(0x9a6a10));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    radialLitFill(cr, kGold, cx, cy, r, 0.35);
    // The lower limit keeps the outline visible on small coins: a radius of 10 gives 1.5 instead
    // of 1, while a radius of 30 gives 3.
    outlinePath(cr, std::max(1.5, r * 0.1));
    cairo_arc(cr, cx, cy, r * 0.7, 0, 2 * M_PI);
    setColor(cr, hex(0xb07a12), 0.8);
    cairo_set_line_width(cr, std::max(1.0, r * 0.08));
    cairo_stroke(cr);
    caption(cr, "$", cx, cy, r * 1.1, hex(0xfff0b0), hex(0x8a5a08), r * 0.06);
}

void paintDiamond(cairo_t* cr, double cx, double cy, double r) {
    // The widest line lies 0.3 r above the centre, with the flat top at 0.8 r and the point a full
    // r below.
    cairo_move_to(cr, cx - r, cy - r * 0.3);
    cairo_line_to(cr, cx - r * 0.5, cy - r * 0.8);
    cairo_line_to(cr, cx + r * 0.5, cy - r * 0.8);
    cairo_line_to(cr, cx + r, cy - r * 0.3);
    cairo_line_to(cr, cx, cy + r);
    cairo_close_path(cr);
    litFill(cr, hex(0x4ac8ff), cx - r, cy - r, cx + r, cy + r, 0.35);
    outlinePath(cr, std::max(1.5, r * 0.1));
    // The facet lines are two separate strokes in one path: the horizontal edge, then a V that
    // meets the lower point. They must come after the outline or its path would include them.
    cairo_move_to(cr, cx - r, cy - r * 0.3);
    cairo_line_to(cr, cx + r, cy - r * 0.3);
    cairo_move_to(cr, cx - r * 0.4, cy - r * 0.3);
    cairo_line_to(cr, cx, cy + r);
    cairo_line_to(cr, cx + r * 0.4, cy - r * 0.3);
    setColor(cr, hex(0xe8f8ff), 0.8);
    cairo_set_line_width(cr, std::max(1.0, r * 0.07));
    cairo_stroke(cr);
}

void paintHeart(cairo_t* cr, double cx, double cy, double r, Rgb c) {
    cairo_move_to(cr, cx, cy + r * 0.9);
    // Two mirrored curves, from the bottom point to the notch and back. The control points lie 1.4
    // r out, but the curve itself reaches only about 0.81 r, so the heart is narrower than the
    // numbers suggest.
    cairo_curve_to(cr, cx - r * 1.4, cy - r * 0.1, cx - r * 0.7, cy - r * 1.2, cx, cy - r * 0.45);
    cairo_curve_to(cr, cx + r * 0.7, cy - r * 1.2, cx + r * 1.4, cy - r * 0.1, cx, cy + r * 0.9);
    cairo_close_path(cr);
    radialLitFill(cr, c, cx, cy, r, 0.35);
    outlinePath(cr, std::max(1.5, r * 0.12));
}

void paintShieldIcon(cairo_t* cr, double cx, double cy, double r, Rgb c) {
    // Traced from the top centre down the right side to the point and up the left. The left half
    // repeats the right with the x offsets negated, so a change to one has to be made in both.
    cairo_move_to(cr, cx, cy - r);
    cairo_curve_to(cr, cx + r * 0.5, cy - r * 0.8, cx + r * 0.8, cy - r * 0.8, cx + r * 0.85,
                   cy - r * 0.75);
    cairo_curve_to(cr, cx + r * 0.9, cy + r * 0.1, cx + r * 0.5, cy + r * 0.7, cx, cy + r);
    cairo_curve_to(cr, cx - r * 0.5, cy + r * 0.7, cx - r * 0.9, cy + r * 0.1, cx - r * 0.85,
                   cy - r * 0.75);
    cairo_curve_to(cr, cx - r * 0.8, cy - r * 0.8, cx - r * 0.5, cy - r * 0.8, cx, cy - r);
    cairo_close_path(cr);
    litFill(cr, c, cx - r, cy - r, cx + r, cy + r, 0.3);
    outlinePath(cr, std::max(1.5, r * 0.12));
    cairo_move_to(cr, cx, cy - r * 0.75);
    cairo_line_to(cr, cx, cy + r * 0.75);
    setColor(cr, shade(c, 0.4), 0.7);
    cairo_set_line_width(cr, std::max(1.0, r * 0.1));
    cairo_stroke(cr);
}

void paintStar(cairo_t* cr, double cx, double cy, double r, Rgb fill, bool filled) {
    // The loop uses only cairo_line_to, which starts a new shape when there is no current point. A
    // leftover point would be joined to the star's first tip.
    cairo_new_path(cr);
    for (int i = 0; i < 10; ++i) {
        // Steps of 36 degrees alternate between the full radius and 45% of it. Starting at -90
        // degrees puts the first tip straight up, because y grows downwards.
        double a = -M_PI / 2 + i * M_PI / 5, d = i % 2 == 0 ? r : r * 0.45;
        cairo_line_to(cr, cx + std::cos(a) * d, cy + std::sin(a) * d);
    }
    cairo_close_path(cr);
    if (filled)
        radialLitFill(cr, fill, cx, cy, r, 0.35);
    else {
        // An unfilled star ignores the fill argument and gets a flat dark grey, but shares the
        // outline below, so both kinds have the same size.
        setColor(cr, hex(0x3a4250));
        cairo_fill_preserve(cr);
    }
    outlinePath(cr, std::max(2.0, r * 0.1));
}

namespace {

void chevrons(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    for (int i = 0; i < 3; ++i) {
        // Places the arrows at -0.6 s, -0.1 s and 0.4 s from the centre. Each is 0.4 s deep, so
        // the group runs from -0.6 s to 0.8 s.
        double x = cx - s * 0.6 + i * s * 0.5;
        cairo_move_to(cr, x, cy - s * 0.5);
        cairo_line_to(cr, x + s * 0.4, cy);
        cairo_line_to(cr, x, cy + s * 0.5);
    }
    setColor(cr, kInk);
    cairo_set_line_width(cr, s * 0.3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // One path is stroked twice, first wide in ink and then at about half that width in colour,
    // which leaves a dark rim. The preserve keeps the path for the second stroke.
    cairo_stroke_preserve(cr);
    setColor(cr, c);
    cairo_set_line_width(cr, s * 0.16);
    cairo_stroke(cr);
}

void shell(cairo_t* cr, double cx, double cy, double len, double wid, double angle) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, -len / 2, -wid / 2);
    cairo_line_to(cr, len * 0.2, -wid / 2);
    cairo_curve_to(cr, len / 2, -wid / 2, len / 2, wid / 2, len * 0.2, wid / 2);
    cairo_line_to(cr, -len / 2, wid / 2);
    cairo_close_path(cr);
    // Rotation applies only while the points are added. Restoring it before the fill keeps the
    // light coming from the same side whatever the shell's angle.
    cairo_restore(cr);
    litFill(cr, kGold, cx - len, cy - wid, cx + len, cy + wid, 0.3);
    outlinePath(cr, 2);
}

// Marks an icon as a gain; the heart, repair and experience icons hang it at their upper right.
void plusBadge(cairo_t* cr, double cx, double cy, double r) {
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    radialLitFill(cr, hex(0x43c35a), cx, cy, r, 0.3);
    outlinePath(cr, 2);
    caption(cr, "+", cx, cy, r * 1.7, Rgb{1, 1, 1}, kInk, 0);
}

void flame(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx, cy + s);
    cairo_curve_to(cr, cx - s * 0.9, cy + s, cx - s * 0.8, cy, cx - s * 0.2, cy - s);
    cairo_curve_to(cr, cx, cy - s * 0.4, cx + s * 0.3, cy - s * 0.5, cx + s * 0.3, cy - s * 0.9);
    // Ends on the starting point, so the flame is closed without cairo_close_path. The pale core
    // is painted after the outline and stays free of any dark edge.
    cairo_curve_to(cr, cx + s, cy - s * 0.2, cx + s * 0.9, cy + s, cx, cy + s);
    litFill(cr, hex(0xff6a2a), cx - s, cy - s, cx + s, cy + s, 0.35);
    outlinePath(cr, 2);
    cairo_arc(cr, cx, cy + s * 0.45, s * 0.35, 0, 2 * M_PI);
    setColor(cr, hex(0xffe07a));
    cairo_fill(cr);
}

} // namespace

void paintUpgradeIcon(cairo_t* cr, double w, double h, int skill) {
    static const uint32_t tint[10] = {0x3b6fb6, 0x2f9e8f, 0xc23b4a, 0xd0643a, 0x8a5a2a,
                                      0x2fb8a0, 0x9a7a20, 0xa0407a, 0xc8401e, 0x5a50b8};
    static const char* label[10] = {"ARMOR", "SPEED",  "LIFE",  "REGEN", "REPAIR",
                                    "EXP",   "SHELLS", "LEECH", "POWER", "RATE"};
    // Skills count from 1. Tint, label and the cases below are matched by number alone, so a new
    // or moved skill has to change in all three places.
    Rgb c = hex(tint[(skill - 1) % 10]);
    // The icon fills the reel window exactly; its card is opaque so the reel reads clearly.
    roundedRect(cr, 0, 0, w, h, 10);
    litFill(cr, c, 0, 0, w * 0.4, h, 0.25);
    // Drops the card's path, which litFill keeps; otherwise the pale sheen would cover the whole
    // card.
    cairo_new_path(cr);
    roundedRect(cr, 4, 4, w - 8, h * 0.45, 8);
    setColor(cr, Rgb{1, 1, 1}, 0.14);
    cairo_fill(cr);
    // The symbol is centred at 42% of the height, which leaves the lower part free for the label
    // at 84%. Every symbol is scaled from s.
    double cx = w / 2, cy = h * 0.42, s = h * 0.26;
    switch (skill) {
    case 1:
        paintShieldIcon(cr, cx, cy, s * 1.1, hex(0x9fb4c8));
        caption(cr, "+", cx + s * 1.1, cy - s * 0.7, s * 0.9, Rgb{1, 1, 1}, kInk, 2);
        break;
    case 2:
        chevrons(cr, cx, cy, s * 1.3, hex(0x9dffe0));
        break;
    case 3:
        paintHeart(cr, cx, cy, s, hex(0xff4a5a));
        plusBadge(cr, cx + s * 0.95, cy - s * 0.55, s * 0.42);
        break;
    case 4: {
        paintHeart(cr, cx, cy, s * 0.75, hex(0xff6a6a));
        // Sweeps from -27 to 279 degrees, leaving a gap of 54 degrees at the upper right so that
        // the ring reads as a circular arrow.
        cairo_arc(cr, cx, cy, s * 1.15, -M_PI * 0.15, M_PI * 1.55);
        setColor(cr, kInk);
        cairo_set_line_width(cr, 6);
        cairo_stroke_preserve(cr);
        setColor(cr, hex(0xfff2a0));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        // Finds the point where the arc begins, using the same angle and radius, so the arrowhead
        // sits on the ring's end. Its own size is in fixed units and does not scale with s.
        double ax = cx + s * 1.15 * std::cos(-M_PI * 0.15),
               ay = cy + s * 1.15 * std::sin(-M_PI * 0.15);
        cairo_move_to(cr, ax - 6, ay - 6);
        cairo_line_to(cr, ax + 5, ay - 1);
        cairo_line_to(cr, ax - 3, ay + 7);
        cairo_close_path(cr);
        setColor(cr, hex(0xfff2a0));
        cairo_fill_preserve(cr);
        outlinePath(cr, 1.5);
        break;
    }
    case 5:
        cairo_save(cr);
        // paintRepairBox is given a size but no position, so the origin is moved first. Half of
        // 2.4 s is 1.2 s, which centres the box on the symbol point.
        cairo_translate(cr, cx - s * 1.2, cy - s * 1.2);
        paintRepairBox(cr, s * 2.4, s * 2.4);
        cairo_restore(cr);
        plusBadge(cr, cx + s * 1.1, cy - s * 0.8, s * 0.42);
        break;
    case 6:
        cairo_save(cr);
        cairo_translate(cr, cx - s * 0.9, cy - s * 1.05);
        paintExpStone(cr, s * 1.8, s * 2.1);
        cairo_restore(cr);
        plusBadge(cr, cx + s * 0.95, cy - s * 0.55, s * 0.42);
        break;
    case 7:
        for (int i = 0; i < 3; ++i)
            shell(cr, cx, cy - s * 0.6 + i * s * 0.6, s * 1.9, s * 0.42, 0);
        break;
    case 8:
        // Shell and heart are shifted to opposite sides and shrunk, so the pair fits where other
        // skills show a single symbol.
        shell(cr, cx - s * 0.5, cy, s * 1.6, s * 0.45, 0);
        paintHeart(cr, cx + s * 0.75, cy, s * 0.55, hex(0xff4a5a));
        break;
    case 9:
        flame(cr, cx, cy, s * 1.05);
        break;
    default: {
        // Skill 10 has no case of its own and lands here: a clock face with two hands and small
        // chevrons beside it.
        cairo_arc(cr, cx, cy, s * 0.95, 0, 2 * M_PI);
        radialLitFill(cr, hex(0xeef2f8), cx, cy, s, 0.2);
        outlinePath(cr, 2.5);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx, cy - s * 0.7);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + s * 0.5, cy + s * 0.2);
        setColor(cr, kInk);
        cairo_set_line_width(cr, 3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        chevrons(cr, cx + s * 1.25, cy + s * 0.6, s * 0.55, hex(0xffd24a));
        break;
    }
    }
    caption(cr, label[(skill - 1) % 10], cx, h * 0.84, h * 0.17, Rgb{1, 1, 1}, kInk, 2, w - 10);
    // The card's border comes last, over any symbol or label that touches the edge.
    roundedRect(cr, 1, 1, w - 2, h - 2, 10);
    outlinePath(cr, 2);
}

// --- the battle's head-up display ---

void paintTransparent(cairo_t*, double, double) {}

void paintBar(cairo_t* cr, double w, double h, Rgb fill, bool background) {
    // The radius is half the bar's inner height, which makes both ends semicircles. The half unit
    // margin leaves space for the edge.
    roundedRect(cr, 0.5, 0.5, w - 1, h - 1, h / 2 - 0.5);
    // The background ignores fill and is a dark, slightly transparent trough with an outline. The
    // other form has gloss but no outline, so that it can lie on top of the trough.
    if (background) {
        setColor(cr, hex(0x1a1d24), 0.85);
        cairo_fill_preserve(cr);
        outlinePath(cr, 1.5);
    } else {
        litFill(cr, fill, 0, 0, 0, h, 0.3);
        cairo_new_path(cr);
        roundedRect(cr, 2, 1.5, w - 4, h * 0.35, h * 0.2);
        setColor(cr, Rgb{1, 1, 1}, 0.35);
        cairo_fill(cr);
    }
}

void paintLifeTick(cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 0, 0, w, h);
    setColor(cr, kInk, 0.8);
    cairo_fill(cr);
}

void paintScoreRow(cairo_t* cr, double w, double h, bool own) {
    roundedRect(cr, 1, 1, w - 2, h - 2, 8);
    // The player's own row is gold with a brown outline and the others slate with ink; the layout
    // is identical.
    litFill(cr, own ? hex(0xb8861a) : hex(0x2c3a50), 0, 0, 0, h, 0.2);
    outlinePath(cr, 2, own ? hex(0x5a3a00) : kInk);
    roundedRect(cr, 3, 3, 44, h - 6, 6); // rank badge under "# n"
    setColor(cr, Rgb{0, 0, 0}, 0.3);
    cairo_fill(cr);
}

void paintScoreBoard(cairo_t* cr, double w, double h) {
    roundedRect(cr, 2, 2, w - 4, h - 4, 14);
    litFill(cr, hex(0x101820), 0, 0, 0, h, 0.15);
    outlinePath(cr, 3);
}

void paintLevelBadge(cairo_t* cr, double w, double h) {
    double cx = w / 2, cy = h / 2, r = w / 2 - 5;
    boxShadow(cr, cx - r, cy - r, 2 * r, 2 * r, r, 3, 0.4);
    // Clears the path because the corners are added with cairo_line_to alone, and a leftover point
    // would add a stray edge. The same applies to the inner hexagon.
    cairo_new_path(cr);
    for (int k = 0; k < 6; ++k)
        cairo_line_to(cr, cx + std::cos(M_PI / 6 + k * M_PI / 3) * r,
                      cy + std::sin(M_PI / 6 + k * M_PI / 3) * r);
    cairo_close_path(cr);
    litFill(cr, kGold, cx - r, cy - r, cx + r, cy + r, 0.3);
    outlinePath(cr, 3);
    // The first corner is at 30 degrees and the rest follow every 60, so corners point straight up
    // and down. This second hexagon is 78% as large and leaves a gold rim.
    cairo_new_path(cr);
    for (int k = 0; k < 6; ++k)
        cairo_line_to(cr, cx + std::cos(M_PI / 6 + k * M_PI / 3) * r * 0.78,
                      cy + std::sin(M_PI / 6 + k * M_PI / 3) * r * 0.78);
    cairo_close_path(cr);
    litFill(cr, hex(0x24406a), cx - r, cy - r, cx + r, cy + r, 0.2);
    outlinePath(cr, 2);
    caption(cr, "LV", cx, h * 0.3, 13, kGold, kInk, 1.5);
}

void paintCoinIcon(cairo_t* cr, double w, double h) {
    // The centre is moved 1 up and left because paintCoin adds its dark edge down and to the
    // right. With w = 40 the radius is 16 and that edge ends near 36.3, inside the sprite.
    paintCoin(cr, w / 2 - 1, h / 2 - 1, w / 2 - 4);
}

void paintJoystickBase(cairo_t* cr, double w, double h) {
    double cx = w / 2, cy = h / 2, r = w / 2 - 3;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    // Opacity rises from 0.15 in the middle to 0.5 at the rim, so the battlefield still shows
    // through.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r * 0.2, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.08, 0.1, 0.14, 0.15);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.08, 0.1, 0.14, 0.5);
    cairo_set_source(cr, p);
    // Preserved so that the white rim is stroked on exactly the same circle.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setColor(cr, Rgb{1, 1, 1}, 0.55);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r * 0.62, 0, 2 * M_PI);
    setColor(cr, Rgb{1, 1, 1}, 0.18);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    for (int k = 0; k < 4; ++k) {
        double a = k * M_PI / 2;
        double tx = cx + std::cos(a) * r * 0.84, ty = cy + std::sin(a) * r * 0.84;
        double s = r * 0.09;
        // The tip lies along the spoke and the other two corners are 2.2 radians (126 degrees) to
        // either side of it, so each triangle points outwards.
        cairo_move_to(cr, tx + std::cos(a) * s, ty + std::sin(a) * s);
        cairo_line_to(cr, tx + std::cos(a + 2.2) * s, ty + std::sin(a + 2.2) * s);
        cairo_line_to(cr, tx + std::cos(a - 2.2) * s, ty + std::sin(a - 2.2) * s);
        cairo_close_path(cr);
        setColor(cr, Rgb{1, 1, 1}, 0.7);
        cairo_fill(cr);
    }
}

// Both knobs share shadow, body and inner ring; the flag changes the colour and the mark in the
// middle.
void paintKnob(cairo_t* cr, double w, double h, bool fire) {
    double cx = w / 2, cy = h / 2, r = w / 2 - 5;
    ellipseShadow(cr, cx + 3, cy + 4, r + 2, r + 2, 0.45);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    radialLitFill(cr, fire ? hex(0xd8402e) : hex(0x8a96a8), cx, cy, r, 0.35);
    outlinePath(cr, 3);
    cairo_arc(cr, cx, cy, r * 0.7, 0, 2 * M_PI);
    setColor(cr, Rgb{1, 1, 1}, 0.25);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (fire) {
        // Ring and cross hairs are collected in one path and stroked once. Each hair starts with a
        // move, so it is not joined to the ring, and runs from 0.2 r to 0.6 r, crossing the ring
        // at 0.38 r.
        cairo_arc(cr, cx, cy, r * 0.38, 0, 2 * M_PI);
        for (int k = 0; k < 4; ++k) {
            double a = k * M_PI / 2;
            cairo_move_to(cr, cx + std::cos(a) * r * 0.2, cy + std::sin(a) * r * 0.2);
            cairo_line_to(cr, cx + std::cos(a) * r * 0.6, cy + std::sin(a) * r * 0.6);
        }
        setColor(cr, Rgb{1, 1, 1});
        cairo_set_line_width(cr, 3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    } else {
        for (int k = -1; k <= 1; ++k) { // grip ridges
            cairo_move_to(cr, cx - r * 0.35, cy + k * r * 0.22);
            cairo_line_to(cr, cx + r * 0.35, cy + k * r * 0.22);
        }
        setColor(cr, kInk, 0.5);
        cairo_set_line_width(cr, 2.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
}

void paintPauseButton(cairo_t* cr, double w, double h) {
    paintButton(cr, w, h, hex(0x3a78c8), "", 0);
    for (int i = 0; i < 2; ++i) {
        // The bars start at 30% and 48% of the width and are 12% wide, which leaves a gap of 6%
        // between them.
        roundedRect(cr, w * 0.3 + i * w * 0.18, h * 0.26, w * 0.12, h * 0.36, 2);
        setColor(cr, Rgb{1, 1, 1});
        cairo_fill_preserve(cr);
        outlinePath(cr, 2);
    }
}

void paintLoadingSpinner(cairo_t* cr, double w, double h) {
    // The margin of 10 holds the round ends of the wide dark stroke, which reach 5 units past each
    // spoke.
    double cx = w / 2, cy = h / 2, r = w / 2 - 10;
    for (int k = 0; k < 12; ++k) {
        double a = k * M_PI / 6;
        cairo_move_to(cr, cx + std::cos(a) * r * 0.55, cy + std::sin(a) * r * 0.55);
        cairo_line_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
        setColor(cr, kInk, 0.6);
        cairo_set_line_width(cr, 10);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke_preserve(cr);
        // The weight goes from 0 on the first spoke to 1 on the twelfth, so the ring is brightest
        // just before it closes. Dividing by 11.0 matters: whole-number division would give 0 for
        // all but the last.
        setColor(cr, mix(hex(0x3a4a5a), kGold, k / 11.0));
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    }
}

void paintSearchingCaption(cairo_t* cr, double w, double h) {
    // A radius of half the inner height gives the strip fully round ends.
    roundedRect(cr, 4, 4, w - 8, h - 8, (h - 8) / 2);
    setColor(cr, Rgb{0, 0, 0}, 0.55);
    cairo_fill_preserve(cr);
    outlinePath(cr, 2, kGold);
    caption(cr, "SEARCHING FOR OPPONENTS...", w / 2, h / 2, 28, Rgb{1, 1, 1}, kInk, 2.5, w - 40);
}

// --- the upgrade panel and its reels ---

void paintUpgradePanel(cairo_t* cr, double w, double h) {
    // The panel starts at y = 24 while the title tab covers 2 to 32, so the tab overlaps its upper
    // edge by 8. The panel must be painted first.
    paintPanel(cr, 4, 24, w - 12, h - 30, hex(0x24344c), 16);
    roundedRect(cr, w / 2 - 130, 2, 260, 30, 12);
    litFill(cr, kGold, 0, 2, 0, 32, 0.25);
    outlinePath(cr, 2.5);
    caption(cr, "LEVEL UP! PICK AN UPGRADE", w / 2, 17, 15, Rgb{1, 1, 1}, kInk, 1.8, 240);
}

void paintReelFrame(cairo_t* cr, double w, double h) {
    // Centres the window in the frame. paintReelStencil works out the same position from the same
    // constants, and the two must agree for the icons to line up.
    double bx = (w - geo::kIconW) / 2, by = (h - geo::kIconH) / 2;
    roundedRect(cr, 1, 1, w - 2, h - 2, 12);
    cairo_rectangle(cr, bx + geo::kIconW, by, -geo::kIconW, geo::kIconH);
    // A point in the window lies inside both outlines, an even count, so it stays unpainted and
    // the reel shows through. Under the default rule the result would depend on the direction in
    // which each outline is drawn.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    litFill(cr, kGold, 0, 0, w * 0.3, h, 0.3);
    // Removes the combined path so that the outer edge and the window edge can be outlined one
    // after the other.
    cairo_new_path(cr);
    roundedRect(cr, 1, 1, w - 2, h - 2, 12);
    outlinePath(cr, 2.5);
    cairo_rectangle(cr, bx, by, geo::kIconW, geo::kIconH);
    outlinePath(cr, 2.5);
    for (int k = 0; k < 4; ++k) {
        // k % 2 picks the column and k / 2 the row, so 0 to 3 run upper left, upper right, lower
        // left, lower right.
        double x = k % 2 ? w - 6 : 6, y = k / 2 ? h - 6 : 6;
        cairo_arc(cr, x, y, 2.5, 0, 2 * M_PI);
        setColor(cr, hex(0xfff0b0));
        cairo_fill(cr);
    }
}

void paintReelStencil(cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 0, 0, w, h);
    setColor(cr, hex(0x202020));
    cairo_fill(cr);
    // CLEAR erases what is already there, whatever the source colour, and so cuts a hole into the
    // solid sheet. It stays set on the context, so anything painted afterwards would erase as
    // well.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    // Without smoothing, each pixel is either kept or fully cleared, so the window has no
    // half-transparent border.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_rectangle(cr, (w - geo::kIconW) / 2, (h - geo::kIconH) / 2, geo::kIconW, geo::kIconH);
    cairo_fill(cr);
}

void paintReelCover(cairo_t* cr, double w, double h) {
    // Fills its whole box with the same corner radius as the upgrade card, so it can stand in the
    // same place.
    roundedRect(cr, 0, 0, w, h, 10);
    litFill(cr, hex(0x3a4658), 0, 0, 0, h, 0.2);
    outlinePath(cr, 2);
    caption(cr, "?", w / 2, h / 2, h * 0.62, kGold, kInk, 4);
}

void paintUpgradeBanner(cairo_t* cr, double w, double h) {
    cairo_move_to(cr, 4, 8);
    cairo_line_to(cr, w - 4, 8);
    // Both ends are cut in to 20 units at half height, which gives the banner its swallowtail
    // shape.
    cairo_line_to(cr, w - 24, h / 2);
    cairo_line_to(cr, w - 4, h - 8);
    cairo_line_to(cr, 4, h - 8);
    cairo_line_to(cr, 24, h / 2);
    cairo_close_path(cr);
    litFill(cr, hex(0xb8301e), 0, 8, 0, h - 8, 0.25);
    outlinePath(cr, 3);
    // The gold line keeps 40 units from either end, clear of the notches, which reach in to 24.
    cairo_move_to(cr, 40, 14);
    cairo_line_to(cr, w - 40, 14);
    setColor(cr, kGold, 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

} // namespace assetgen
