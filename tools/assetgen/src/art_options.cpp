// The options panel and its buttons, the gear that opens it, and the colour markings: four
// patterns that tell the tank colours apart without colour vision.
#include "art.h"

#include <cmath>

namespace assetgen {

namespace {

// Shared by the gear button, the panel's title bar and the step buttons, so changing it recolours
// all three.
const Rgb kOptionsBlue = hex(0x3a78c8);

// A closed gear outline around (cx, cy): `teeth` flat-topped teeth on a ring.
void gearPath(cairo_t* cr, double cx, double cy, double outer, double inner, int teeth) {
    // One step is a tooth plus the gap after it. With 8 teeth it is 45 degrees: a tooth spans 13.5
    // degrees either side of its middle at the root and 8.1 at the tip.
    const double step = 2 * M_PI / teeth;
    for (int k = 0; k < teeth; ++k) {
        const double a = k * step;
        const double corners[4][2] = {{a - 0.30 * step, inner},
                                      {a - 0.18 * step, outer},
                                      {a + 0.18 * step, outer},
                                      {a + 0.30 * step, inner}};
        for (const auto& c : corners) {
            const double x = cx + std::cos(c[0]) * c[1], y = cy + std::sin(c[0]) * c[1];
            // The address test finds the first corner of the first tooth, which works only while c
            // is a reference into corners.
            if (k == 0 && &c == &corners[0])
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        // The valley runs along the inner circle to where the next tooth starts: with 8 teeth,
        // from 13.5 to 31.5 degrees, and 45 - 13.5 is 31.5. The last valley ends at the very first
        // corner.
        cairo_arc(cr, cx, cy, inner, a + 0.30 * step, a + 0.70 * step);
    }
    cairo_close_path(cr);
}

// White with a dark rim: readable on every tank colour and on grey.
void inkAndWhite(cairo_t* cr, double rim) {
    setColor(cr, Rgb{1, 1, 1}, 0.92);
    // The fill must keep the path, because the rim is drawn from the same one.
    cairo_fill_preserve(cr);
    outlinePath(cr, rim);
}

void paintStripes(cairo_t* cr, double cx, double cy, double r) {
    for (int i = -1; i <= 1; ++i) {
        const double x = cx + i * r * 0.62;
        // The turn applies only while the bar's path is built. Restoring brings back the transform
        // but leaves the path in place for inkAndWhite.
        cairo_save(cr);
        cairo_translate(cr, x, cy);
        cairo_rotate(cr, -M_PI / 4);
        roundedRect(cr, -r * 0.14, -r * 0.8, r * 0.28, r * 1.6, r * 0.08);
        cairo_restore(cr);
        inkAndWhite(cr, 1.6);
    }
}

void paintDots(cairo_t* cr, double cx, double cy, double r) {
    const double d = r * 0.5;
    // Laid out like the five on a die. The corner dots reach about 0.91 r from the centre (0.71 r
    // + 0.2 r), so they stay inside the mark.
    const double at[5][2] = {{-d, -d}, {d, -d}, {0, 0}, {-d, d}, {d, d}};
    for (const auto& p : at) {
        cairo_arc(cr, cx + p[0], cy + p[1], r * 0.2, 0, 2 * M_PI);
        inkAndWhite(cr, 1.6);
    }
}

void paintChevrons(cairo_t* cr, double cx, double cy, double r) {
    for (int i = 0; i < 2; ++i) {
        const double x = cx - r * 0.35 + i * r * 0.6;
        cairo_move_to(cr, x - r * 0.25, cy - r * 0.7);
        cairo_line_to(cr, x + r * 0.35, cy);
        cairo_line_to(cr, x - r * 0.25, cy + r * 0.7);
        // An open line has no area to fill as inkAndWhite does, so the chevron is stroked twice:
        // dark at 0.34 r, then white at 0.2 r, leaving 0.07 r of dark along each side.
        cairo_set_line_width(cr, r * 0.34);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        setColor(cr, hex(0x15171c));
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, r * 0.2);
        setColor(cr, Rgb{1, 1, 1}, 0.92);
        cairo_stroke(cr);
    }
}

void paintRing(cairo_t* cr, double cx, double cy, double r) {
    cairo_arc(cr, cx, cy, r * 0.72, 0, 2 * M_PI);
    // Running the inner circle backwards cancels the outer one under the winding fill rule, which
    // leaves the middle empty.
    cairo_arc_negative(cr, cx, cy, r * 0.38, 2 * M_PI, 0);
    inkAndWhite(cr, 1.6);
}

} // namespace

void paintGearButton(cairo_t* cr, double w, double h) {
    paintButton(cr, w, h, shade(kOptionsBlue, -0.1), "", 0);
    // The centre lies up and left of the picture's middle: 64 x 64 gives (29, 28). paintOptionStep
    // uses the same formula, so change both together.
    const double cx = (w - 6) / 2, cy = (h - 10) / 2 + 1, r = std::min(w, h) * 0.3;
    gearPath(cr, cx, cy, r, r * 0.74, 8);
    // Without a new sub-path, cairo would join the gear's outline to the hole with a line.
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, cx, cy, r * 0.34, 2 * M_PI, 0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setColor(cr, Rgb{1, 1, 1});
    cairo_fill_preserve(cr);
    outlinePath(cr, 2);
    // The fill rule stays set on the context, so cairo's default is put back for later painters.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void paintOptionsPanel(cairo_t* cr, double w, double h) {
    paintPanel(cr, 4, 4, w - 12, h - 12, hex(0x22324a), 22);
    roundedRect(cr, 40, 14, w - 100, 48, 16);
    litFill(cr, kOptionsBlue, 0, 14, 0, 62, 0.25);
    outlinePath(cr, 2.5);
    // The bar spans x from 40 to w - 60 and y from 14 to 62, so (w / 2 - 10, 38) is its centre.
    caption(cr, "OPTIONS", w / 2 - 10, 38, 28, Rgb{1, 1, 1}, hex(0x15171c), 2.5);
}

void paintOptionsShade(cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 0, 0, w, h);
    setColor(cr, hex(0x05080c), 0.55);
    cairo_fill(cr);
}

void paintOptionRow(cairo_t* cr, double w, double h) {
    roundedRect(cr, 2, 2, w - 4, h - 4, 12);
    setColor(cr, Rgb{0, 0, 0}, 0.28);
    cairo_fill(cr);
}

void paintOptionFocus(cairo_t* cr, double w, double h) {
    roundedRect(cr, 3, 3, w - 6, h - 6, 12);
    setColor(cr, kGold);
    // Half the line falls on each side of the path, so the frame covers 1 to 5 units in from the
    // edge.
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

void paintOptionSwitch(cairo_t* cr, double w, double h, bool on) {
    const double x = 3, y = 3, sw = w - 9, sh = h - 9, r = sh / 2;
    boxShadow(cr, x, y, sw, sh, r, 3, 0.45);
    roundedRect(cr, x, y, sw, sh, r);
    litFill(cr, on ? hex(0x3aa845) : hex(0x5a6472), x, y, x, y + sh, 0.2);
    outlinePath(cr, 2.5);
    // The knob rests against the right end when on and the left when off. At 96 x 45, r is 18 and
    // knobX is 72 or 21.
    const double knobX = on ? x + sw - r : x + r;
    cairo_arc(cr, knobX, y + r, r - 4, 0, 2 * M_PI);
    radialLitFill(cr, hex(0xe8ecf0), knobX, y + r, r - 4, 0.25);
    outlinePath(cr, 2);
    // The word goes in the part the knob leaves free, moved 4 units towards the knob: at 96 x 45,
    // x is 32.5 for ON and 60.5 for OFF.
    caption(cr, on ? "ON" : "OFF", on ? x + (sw - 2 * r) / 2 + 4 : x + 2 * r + (sw - 2 * r) / 2 - 4,
            y + r, sh * 0.45, Rgb{1, 1, 1}, hex(0x15171c), 2);
}

void paintOptionStep(cairo_t* cr, double w, double h, bool plus) {
    paintButton(cr, w, h, kOptionsBlue, "", 0);
    const double cx = (w - 6) / 2, cy = (h - 10) / 2 + 1, arm = std::min(w, h) * 0.24;
    const double thick = arm * 0.42;
    roundedRect(cr, cx - arm, cy - thick / 2, 2 * arm, thick, 2);
    // The minus is the flat bar alone; the plus adds the same bar upright, and one fill covers
    // both.
    if (plus) {
        cairo_new_sub_path(cr);
        roundedRect(cr, cx - thick / 2, cy - arm, thick, 2 * arm, 2);
    }
    setColor(cr, Rgb{1, 1, 1});
    cairo_fill_preserve(cr);
    outlinePath(cr, 1.8);
}

void paintColourMark(cairo_t* cr, double w, double h, int colour) {
    const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 2;
    switch (colour) {
    case 1:
        paintStripes(cr, cx, cy, r);
        break;
    case 2:
        paintDots(cr, cx, cy, r);
        break;
    case 3:
        paintChevrons(cr, cx, cy, r);
        break;
    // Colour 4 lands here, and so does any number outside 1 to 3.
    default:
        paintRing(cr, cx, cy, r);
        break;
    }
}

} // namespace assetgen
