// Tanks seen from above: two tracks, a hull deck, a turret that turns about 35% of its width.
// Rotating sprites carry no cast shadow; their shading runs along the centre line so it reads
// the same at every heading.
#include "art.h"

#include <cmath>

namespace assetgen {

// Paints top-down battle sprites into a cairo context that the caller supplies: hulls with tracks,
// turrets, shells, track marks, wrecks and the aim guide. Layers go down back to front, so the
// order of calls decides what hides what. The helpers share the context's current path: deckPath
// only builds one, while ridgeFill fills one and leaves it there for the outline that follows.
// Fronts, barrels and shell noses point along +x, and hull, turret and wreck all take their paint
// from tankColour.
const Rgb kInk = hex(0x15171c);
const Rgb kGold = hex(0xf2b630);
const Rgb kPanel = hex(0x2a3442);

// Colours count from 1, and the mask wraps larger numbers round the four entries: 4 gives index 3
// and 5 gives index 0 again. A new colour needs more than a table row, because the mask works only
// for a table of four.
Rgb tankColour(int colour, double lightness) {
    static const uint32_t base[4] = {0x6f8f3a, 0x3c7cc4, 0xc23b34, 0xd9a72e};
    Rgb c = hex(base[(colour - 1) & 3]);
    return shade(c, lightness);
}

namespace {

// Fills the current path with a band that is lightest along the image's centre line.
void ridgeFill(cairo_t* cr, Rgb base, double y0, double y1, double contrast = 0.25) {
    // The gradient runs across the band from y0 to y1. With y0 = 0 and y1 = 10 it is darkest at
    // both edges, brightest at 4 and back to the plain base colour at 6.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    Rgb lo = shade(base, -contrast), hi = shade(base, contrast);
    cairo_pattern_add_color_stop_rgb(p, 0, lo.r, lo.g, lo.b);
    cairo_pattern_add_color_stop_rgb(p, 0.4, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(p, 0.6, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, p);
    // Keeps the path alive, since callers outline the same shape straight afterwards.
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern after cairo_set_source, so this drops
    // only ours; without it each call would leak a pattern.
    cairo_pattern_destroy(p);
}

// Frame 2 gives the shifted tread and every other value the unshifted one. The two frames differ
// only in the phase of the bars, so they can be swapped without the track outline moving.
void track(cairo_t* cr, double x, double y, double w, double h, int frame) {
    roundedRect(cr, x, y, w, h, h * 0.45);
    ridgeFill(cr, hex(0x3a3d44), y, y + h, 0.3);
    // A clip can only shrink, so the save and the restore at the end are what stop it from cutting
    // off everything painted after the track.
    cairo_save(cr);
    // Clipping to the rounded shape trims the tread bars at the track's ends; the path is
    // preserved because the outline still needs it.
    cairo_clip_preserve(cr);
    outlinePath(cr, 1.6);
    // Tread bars; the second frame shifts them half a pitch so the track appears to roll.
    const double pitch = 6;
    setColor(cr, hex(0x1f2126));
    cairo_set_line_width(cr, 2.0);
    // Starts one pitch before the left edge so the shifted frame has no gap there. Frame 1 puts
    // bars at x - 6, x, x + 6 and frame 2 at x - 3, x + 3, x + 9; the clip hides whatever falls
    // outside.
    for (double bx = x - pitch + (frame == 2 ? pitch / 2 : 0); bx < x + w + pitch; bx += pitch) {
        cairo_move_to(cr, bx, y + 1.5);
        cairo_line_to(cr, bx, y + h - 1.5);
    }
    cairo_stroke(cr);
    setColor(cr, hex(0x8a8f99), 0.55);
    cairo_set_line_width(cr, 1.0);
    // The pale lines sit 1.5 to the right of the dark bars and stop at 45% of the height, so the
    // tread catches light on its upper part only. They need the same frame shift as the bars or
    // the two would drift apart.
    for (double bx = x - pitch + 1.5 + (frame == 2 ? pitch / 2 : 0); bx < x + w + pitch;
         bx += pitch) {
        cairo_move_to(cr, bx, y + 2);
        cairo_line_to(cr, bx, y + h * 0.45);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

// cairo_arc draws a line from the current point if there is one, so the path has to be empty when
// this is called.
void rivet(cairo_t* cr, double x, double y, double r, Rgb c) {
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    setColor(cr, shade(c, 0.35));
    cairo_fill_preserve(cr);
    outlinePath(cr, 0.8, shade(c, -0.6));
}

void grille(cairo_t* cr, double x, double y, double w, double h, Rgb c) {
    roundedRect(cr, x, y, w, h, 1.5);
    setColor(cr, shade(c, -0.45));
    cairo_fill_preserve(cr);
    outlinePath(cr, 1.0, shade(c, -0.7));
    setColor(cr, shade(c, -0.15));
    cairo_set_line_width(cr, 1.0);
    // Slats are 3 apart and stop short of the lower edge. A grille 12 high gets them at 2.5, 5.5
    // and 8.5 from its top; the next, at 11.5, would pass the limit of 11.
    for (double gy = y + 2.5; gy < y + h - 1; gy += 3) {
        cairo_move_to(cr, x + 1.5, gy);
        cairo_line_to(cr, x + w - 1.5, gy);
    }
    cairo_stroke(cr);
}

// Deck outline by body: each body has its own silhouette so the six read apart at a glance.
void deckPath(cairo_t* cr, int body, double x0, double y0, double x1, double y1) {
    // x1 is the nose and x0 the rear. Nothing is painted here: the caller fills, outlines or clips
    // the path, which is how hull, engine shade and wreck share one silhouette.
    double w = x1 - x0, h = y1 - y0;
    cairo_new_path(cr);
    switch (body) {
    case 1: // light tank: plain rounded box
        roundedRect(cr, x0, y0, w, h, h * 0.22);
        break;
    case 2: // scout: pointed nose
        cairo_move_to(cr, x0 + 3, y0);
        // The cut is measured from the deck's height, not its length, so the nose keeps its angle
        // when the deck gets longer.
        cairo_line_to(cr, x1 - h * 0.35, y0);
        cairo_line_to(cr, x1, y0 + h * 0.5);
        cairo_line_to(cr, x1 - h * 0.35, y1);
        cairo_line_to(cr, x0 + 3, y1);
        cairo_line_to(cr, x0, y1 - 3);
        cairo_line_to(cr, x0, y0 + 3);
        cairo_close_path(cr);
        break;
    case 3: // medium: chamfered front and rear
        cairo_move_to(cr, x0 + h * 0.2, y0);
        cairo_line_to(cr, x1 - h * 0.25, y0);
        cairo_line_to(cr, x1, y0 + h * 0.25);
        cairo_line_to(cr, x1, y1 - h * 0.25);
        cairo_line_to(cr, x1 - h * 0.25, y1);
        cairo_line_to(cr, x0 + h * 0.2, y1);
        cairo_line_to(cr, x0, y1 - h * 0.2);
        cairo_line_to(cr, x0, y0 + h * 0.2);
        cairo_close_path(cr);
        break;
    case 4: // heavy: wide slab with a stepped glacis
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1 - 6, y0);
        cairo_line_to(cr, x1 - 6, y0 + h * 0.15);
        cairo_line_to(cr, x1, y0 + h * 0.3);
        cairo_line_to(cr, x1, y1 - h * 0.3);
        cairo_line_to(cr, x1 - 6, y1 - h * 0.15);
        cairo_line_to(cr, x1 - 6, y1);
        cairo_line_to(cr, x0, y1);
        cairo_close_path(cr);
        break;
    case 5: // assault: wedge
        cairo_move_to(cr, x0, y0 + 2);
        cairo_line_to(cr, x1 - h * 0.5, y0);
        cairo_line_to(cr, x1, y0 + h * 0.38);
        cairo_line_to(cr, x1, y1 - h * 0.38);
        cairo_line_to(cr, x1 - h * 0.5, y1);
        cairo_line_to(cr, x0, y1 - 2);
        cairo_close_path(cr);
        break;
    default: // super heavy: long box with notched corners
        cairo_move_to(cr, x0 + 4, y0);
        cairo_line_to(cr, x1 - 4, y0);
        cairo_line_to(cr, x1, y0 + 4);
        cairo_line_to(cr, x1, y1 - 4);
        cairo_line_to(cr, x1 - 4, y1);
        cairo_line_to(cr, x0 + 4, y1);
        cairo_line_to(cr, x0, y1 - 4);
        cairo_line_to(cr, x0, y0 + 4);
        cairo_close_path(cr);
        break;
    }
}

// Takes the same body number and deck rectangle as deckPath, since the fittings are placed to suit
// that silhouette. A change to one outline usually means checking the matching case here.
void bodyDetails(cairo_t* cr, int body, double x0, double y0, double x1, double y1, Rgb c) {
    double w = x1 - x0, h = y1 - y0, cy = (y0 + y1) / 2;
    switch (body) {
    case 1:
        grille(cr, x0 + 3, cy - h * 0.3, 7, h * 0.6, c);
        rivet(cr, x1 - 4, y0 + 4, 1.6, c);
        rivet(cr, x1 - 4, y1 - 4, 1.6, c);
        break;
    case 2:
        grille(cr, x0 + 3, y0 + 3, 9, h * 0.3, c);
        grille(cr, x0 + 3, y1 - 3 - h * 0.3, 9, h * 0.3, c);
        // An open line of three points, stroked but never filled, that repeats the nose 3 to 4
        // units inside the deck edge.
        cairo_move_to(cr, x1 - h * 0.35, y0 + 3);
        cairo_line_to(cr, x1 - 4, cy);
        cairo_line_to(cr, x1 - h * 0.35, y1 - 3);
        outlinePath(cr, 1.4, shade(c, -0.5));
        break;
    case 3:
        grille(cr, x0 + 4, cy - h * 0.32, 10, h * 0.64, c);
        for (int i = 0; i < 3; ++i)
            rivet(cr, x1 - 5, cy - h * 0.25 + i * h * 0.25, 1.5, c);
        break;
    case 4:
        // The skirt strips run from y0 - 1 to y0 + 4 and from y1 - 4 to y1 + 1, so they stick out
        // one unit beyond the deck on either side.
        roundedRect(cr, x0 + 2, y0 - 1, w - 8, 5, 1.5);
        setColor(cr, shade(c, -0.25));
        cairo_fill_preserve(cr);
        outlinePath(cr, 1.0, shade(c, -0.6));
        roundedRect(cr, x0 + 2, y1 - 4, w - 8, 5, 1.5);
        setColor(cr, shade(c, -0.25));
        cairo_fill_preserve(cr);
        outlinePath(cr, 1.0, shade(c, -0.6));
        for (double rx = x0 + 6; rx < x1 - 8; rx += 9) {
            rivet(cr, rx, y0 + 1.5, 1.2, c);
            rivet(cr, rx, y1 - 1.5, 1.2, c);
        }
        grille(cr, x0 + 4, cy - 6, 8, 12, c);
        break;
    case 5:
        for (int i = 0; i < 2; ++i) {
            // Mirrors the two boxes about the centre line: the first starts 3 below the upper edge
            // and the second ends 3 above the lower one.
            double py = i == 0 ? y0 + 3 : y1 - 3 - h * 0.28;
            roundedRect(cr, x0 + w * 0.3, py, w * 0.3, h * 0.28, 1.5);
            setColor(cr, shade(c, 0.12));
            cairo_fill_preserve(cr);
            outlinePath(cr, 1.0, shade(c, -0.6));
        }
        // Starts one unit behind the deck's rear edge, so it shows as a separate load. Its brown
        // is fixed and does not follow the tank colour.
        roundedRect(cr, x0 - 1, cy - h * 0.3, 7, h * 0.6, 1.5);
        setColor(cr, hex(0x5a4a32));
        cairo_fill_preserve(cr);
        outlinePath(cr, 1.0);
        break;
    default:
        for (int i = 0; i < 2; ++i) {
            double ey = i == 0 ? cy - h * 0.28 : cy + h * 0.28;
            cairo_arc(cr, x0 + 5, ey, 3, 0, 2 * M_PI);
            setColor(cr, hex(0x2b2d31));
            cairo_fill_preserve(cr);
            outlinePath(cr, 1.0);
        }
        // Yields three bars, at x1 - 10, x1 - 6.5 and x1 - 3; the last ends half a unit inside the
        // front edge.
        for (double tx = x1 - 10; tx < x1 - 2; tx += 3.5) {
            roundedRect(cr, tx, y0 + 4, 2.5, h - 8, 1);
            setColor(cr, hex(0x44474e));
            cairo_fill(cr);
        }
        for (double rx = x0 + 12; rx < x1 - 12; rx += 8) {
            rivet(cr, rx, y0 + 2.5, 1.1, c);
            rivet(cr, rx, y1 - 2.5, 1.1, c);
        }
        break;
    }
}

} // namespace

// Paints tracks, then deck, then fittings and lights. The hull colour is a little darker than the
// turret's (-0.05 against 0.06), which helps the turret stand out on top of it.
void paintHull(cairo_t* cr, double w, double h, int body, int colour, int trackFrame) {
    Rgb c = tankColour(colour, -0.05);
    // Per body: where the tracks run and where the deck reaches, so the six silhouettes differ
    // (a nose past the tracks, skirts over them, an overhanging engine block...).
    struct Layout {
        // X values are sprite coordinates, trackH is a fraction of the sprite height, and inset is
        // the fraction of the track height at which the deck edge begins. A small inset therefore
        // hides more of the track.
        double trackX0, trackX1, trackH, deckX0, deckX1, inset;
    };
    const Layout layouts[6] = {
        {1, w - 1, 0.26, 7, w - 6, 0.85},   // light: narrow deck between wide tracks
        {1, w - 14, 0.22, 3, w - 1, 0.6},   // scout: pointed nose past the tracks
        {1, w - 1, 0.24, 2, w - 2, 0.55},   // medium: fenders over the track ends
        {1, w - 1, 0.24, 6, w - 6, -0.05},  // heavy: skirts hide the tracks
        {8, w - 16, 0.24, 1, w - 1, 0.45},  // assault: wedge and stowage past the tracks
        {1, w - 1, 0.3, 10, w - 10, 0.75}}; // super heavy: broad tracks, long deck
    // Body numbers count from 1, and the row order must match the cases in deckPath and
    // bodyDetails.
    const Layout& L = layouts[(body - 1) % 6];
    // Rounding keeps the track edges on whole units when h is whole. For h = 40 the light tank
    // gets 10.4, rounded to 10, so its tracks cover 1 to 11 and 29 to 39.
    double trackH = std::round(h * L.trackH);
    track(cr, L.trackX0, 1, L.trackX1 - L.trackX0, trackH, trackFrame);
    track(cr, L.trackX0, h - 1 - trackH, L.trackX1 - L.trackX0, trackH, trackFrame);
    double x0 = L.deckX0, x1 = L.deckX1;
    // With h = 40 and trackH = 10, an inset of 0.85 puts the deck between 8.5 and 31.5. The
    // heavy's negative inset would fall outside the sprite, so the floor of 0.5 applies and its
    // deck spans 0.5 to 39.5.
    double y0 = std::max(0.5, trackH * L.inset), y1 = h - std::max(0.5, trackH * L.inset);
    if (body == 6) { // engine block overhanging the rear
        // Painted before the deck so that the deck, which starts at x = 10 here, covers the front
        // of this block, which reaches x = 13.
        roundedRect(cr, 1, h * 0.3, 12, h * 0.4, 2);
        litFill(cr, shade(c, -0.3), 0, h * 0.3, 0, h * 0.7, 0.2);
        outlinePath(cr, 1.6);
    }
    deckPath(cr, body, x0, y0, x1, y1);
    ridgeFill(cr, c, y0, y1);
    outlinePath(cr, 2.0);
    // The rear third is the engine deck, a shade darker.
    cairo_save(cr);
    // Builds the outline a second time to serve as a clip, so the dark strip follows slanted and
    // notched corners.
    deckPath(cr, body, x0, y0, x1, y1);
    cairo_clip(cr);
    cairo_rectangle(cr, x0, y0, (x1 - x0) * 0.3, y1 - y0);
    setColor(cr, Rgb{0, 0, 0}, 0.16);
    cairo_fill(cr);
    // The clip has to go before bodyDetails runs, because some fittings reach a unit outside the
    // deck.
    cairo_restore(cr);
    bodyDetails(cr, body, x0, y0, x1, y1, c);
    // Headlights mark the front.
    for (int side = 0; side < 2; ++side) {
        double ly = side == 0 ? y0 + 3.5 : y1 - 3.5;
        // Bodies 2 and 5 taper towards the nose, so their lights sit further back, where the deck
        // is still wide enough to carry them.
        cairo_arc(cr, x1 - (body == 2 || body == 5 ? h * 0.42 : 4), ly, 1.8, 0, 2 * M_PI);
        setColor(cr, hex(0xfff3b0));
        cairo_fill_preserve(cr);
        outlinePath(cr, 0.8);
    }
}

void paintTurret(cairo_t* cr, double w, double h, int type, int colour) {
    Rgb c = tankColour(colour, 0.06);
    Rgb metal = shade(c, -0.35);
    // The pivot lies at 35% of the width and half the height. Whatever rotates the sprite has to
    // turn it about this point, or the turret will swing off the hull.
    double px = w * 0.35, cy = h / 2;
    int barrels = (type == 2 || type == 6) ? 2 : (type == 7 || type == 9) ? 3 : 1;
    // Type 9 matches the 0.2 case here, but it has three barrels, so the next step replaces its
    // width with 0.15.
    double bw = type == 4 ? h * 0.34 : type == 5 || type == 9 ? h * 0.2 : h * 0.17;
    if (barrels == 3)
        bw = h * 0.15;
    double spacing = barrels == 1 ? 0 : (type == 2 ? h * 0.28 : h * 0.24);
    // Barrels begin inside the turret body, whose radius is 0.46 of the height. The body is
    // painted later and hides their inner ends.
    double start = px + h * 0.2;
    double tip = w - 1;
    for (int i = 0; i < barrels; ++i) {
        // Spreads the barrels evenly about the centre line. Two barrels get offsets of -0.5 and
        // 0.5 spacings, three get -1, 0 and 1, and a single one gets 0. For type 2 with h = 40 the
        // spacing is 11.2, so they lie 5.6 either side.
        double by = cy + (i - (barrels - 1) / 2.0) * spacing;
        // With three barrels the outer two are 86% as long, leaving the middle one ahead.
        double len = (barrels == 3 && i != 1) ? (tip - start) * 0.86 : tip - start;
        roundedRect(cr, start, by - bw / 2, len, bw, bw * 0.3);
        ridgeFill(cr, metal, by - bw / 2, by + bw / 2, 0.35);
        outlinePath(cr, 1.6);
        // Muzzle brake or ring at the tip.
        double mw = type == 5 || type == 9 ? 7 : 4;
        roundedRect(cr, start + len - mw, by - bw / 2 - 1.5, mw, bw + 3, 1.2);
        ridgeFill(cr, shade(metal, -0.1), by - bw / 2, by + bw / 2, 0.3);
        outlinePath(cr, 1.3);
        if (type == 8) { // rails
            cairo_move_to(cr, start + 4, by);
            cairo_line_to(cr, start + len - mw - 2, by);
            setColor(cr, hex(0x8fe3ff), 0.9);
            cairo_set_line_width(cr, 1.4);
            cairo_stroke(cr);
        }
    }
    // Turret body centred on the pivot.
    double r = h * 0.46;
    cairo_new_path(cr);
    switch (type) {
    case 1:
    case 2:
        cairo_arc(cr, px, cy, r, 0, 2 * M_PI);
        break;
    case 3:
    case 7:
        // Cairo transforms points as they are added to the path, so the ellipse survives the
        // restore. Undoing the scale before the outline keeps that line equally thick all round.
        cairo_save(cr);
        cairo_translate(cr, px, cy);
        cairo_scale(cr, 1.25, 1);
        cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
        cairo_restore(cr);
        break;
    case 4:
        roundedRect(cr, px - r, cy - r, 2 * r, 2 * r, r * 0.5);
        break;
    default: {
        // Types without a case of their own (5, 6, 8 and 9) get this angular body, which reaches
        // further behind the pivot than in front of it.
        double bx = px - r * 1.25, bx1 = px + r * 1.05;
        cairo_move_to(cr, bx, cy - r * 0.8);
        cairo_line_to(cr, bx1 - r * 0.3, cy - r);
        cairo_line_to(cr, bx1, cy - r * 0.45);
        cairo_line_to(cr, bx1, cy + r * 0.45);
        cairo_line_to(cr, bx1 - r * 0.3, cy + r);
        cairo_line_to(cr, bx, cy + r * 0.8);
        cairo_close_path(cr);
        break;
    }
    }
    radialLitFill(cr, c, px, cy, r * 1.1, 0.28);
    outlinePath(cr, 2.0);
    // Hatch and periscope.
    cairo_arc(cr, px - r * 0.3, cy - r * 0.25, r * 0.28, 0, 2 * M_PI);
    setColor(cr, shade(c, -0.2));
    cairo_fill_preserve(cr);
    outlinePath(cr, 1.2);
    roundedRect(cr, px + r * 0.15, cy + r * 0.2, r * 0.35, r * 0.3, 1);
    setColor(cr, hex(0x2a2d33));
    cairo_fill(cr);
}

void paintBullet(cairo_t* cr, double w, double h, int type) {
    static const uint32_t glow[6] = {0xffd24a, 0x8ff0ff, 0xff8a3a, 0xc9ff5a, 0xff5ad2, 0xff4a3a};
    // Types count from 1 and wrap after six, so type 7 glows like type 1.
    Rgb g = hex(glow[(type - 1) % 6]);
    double cy = h / 2;
    // Tracer tail behind the shell.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w * 0.6, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, g.r, g.g, g.b, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, g.r, g.g, g.b, 0.85);
    cairo_move_to(cr, 0, cy);
    cairo_line_to(cr, w * 0.6, cy - h * 0.32);
    cairo_line_to(cr, w * 0.6, cy + h * 0.32);
    cairo_close_path(cr);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Shell with a pointed nose.
    double sx = w * 0.38, sh = h * 0.62;
    cairo_move_to(cr, sx, cy - sh / 2);
    cairo_line_to(cr, w - h * 0.45, cy - sh / 2);
    // A cubic curve gets only three quarters of the way to its control points. With h = 10 the
    // nose starts at w - 4.5 and peaks near w - 1.9, leaving room for the outline.
    cairo_curve_to(cr, w - 1, cy - sh / 2, w - 1, cy + sh / 2, w - h * 0.45, cy + sh / 2);
    cairo_line_to(cr, sx, cy + sh / 2);
    cairo_close_path(cr);
    ridgeFill(cr, shade(g, -0.1), cy - sh / 2, cy + sh / 2, 0.4);
    outlinePath(cr, 1.4);
    cairo_arc(cr, w - h * 0.5, cy - sh * 0.12, sh * 0.16, 0, 2 * M_PI);
    setColor(cr, Rgb{1, 1, 1}, 0.8);
    cairo_fill(cr);
}

void paintTrackMark(cairo_t* cr, double w, double h, int body) {
    // Uses one track height for all bodies, with the same edge margin of 1 that paintHull gives
    // its tracks.
    double trackH = std::round(h * 0.24);
    Rgb dirt = hex(0x2e2418);
    for (int side = 0; side < 2; ++side) {
        double y = side == 0 ? 1 : h - 1 - trackH;
        for (double x = 1; x < w - 1; x += 4) {
            cairo_rectangle(cr, x, y, 2.4, trackH);
        }
        // Higher body numbers press darker marks: opacity is 0.36 for body 1 and 0.46 for body 6.
        setColor(cr, dirt, 0.34 + 0.02 * body);
        cairo_fill(cr);
    }
}

void paintWreck(cairo_t* cr, double w, double h, int variant) {
    // Seeding from the variant ties the damage to its number. The values are drawn in sequence, so
    // an extra draw anywhere changes everything after it, including the turret angle.
    Rng rng(900 + variant);
    Rgb burnt = mix(hex(0x2d2a26), tankColour(1 + variant % 4, -0.6), 0.35);
    ellipseShadow(cr, w / 2 + 2, h / 2 + 2, w * 0.52, h * 0.5, 0.45);
    double trackH = std::round(h * 0.24);
    // Tracks, one of them thrown off on some wrecks.
    for (int side = 0; side < 2; ++side) {
        double y = side == 0 ? 2 : h - 2 - trackH;
        cairo_save(cr);
        if (variant % 2 == 1 && side == 1) {
            // Moves the origin to the track's centre, turns by 0.22 radians (about 13 degrees) and
            // moves back, so the track tilts in place. Only the lower track of odd variants is
            // affected.
            cairo_translate(cr, w / 2, y + trackH / 2);
            cairo_rotate(cr, 0.22);
            cairo_translate(cr, -w / 2, -(y + trackH / 2));
        }
        roundedRect(cr, 3, y, w - 6, trackH, trackH * 0.4);
        setColor(cr, hex(0x222326));
        cairo_fill_preserve(cr);
        outlinePath(cr, 1.4);
        cairo_restore(cr);
    }
    // Goes through the six silhouettes in turn: variant 0 gives body 1, variant 5 body 6 and
    // variant 6 body 1 again.
    deckPath(cr, 1 + variant % 6, 6, trackH * 0.6, w - 5, h - trackH * 0.6);
    litFill(cr, burnt, 0, 0, w, h, 0.15);
    outlinePath(cr, 2.0);
    // Scorch, holes and glowing embers.
    for (int i = 0; i < 5 + variant; ++i) {
        double x = rng.range(w * 0.2, w * 0.85), y = rng.range(h * 0.3, h * 0.7);
        cairo_arc(cr, x, y, rng.range(1.5, 4.5), 0, 2 * M_PI);
        setColor(cr, hex(0x0e0e0f), 0.85);
        cairo_fill(cr);
    }
    // Embers come after the scorch marks so that the dark spots cannot cover them.
    for (int i = 0; i < 3 + variant % 3; ++i) {
        double x = rng.range(w * 0.25, w * 0.8), y = rng.range(h * 0.3, h * 0.7);
        cairo_arc(cr, x, y, rng.range(1, 2.2), 0, 2 * M_PI);
        setColor(cr, hex(0xff7a22), 0.9);
        cairo_fill(cr);
    }
    // The turret, knocked askew.
    cairo_save(cr);
    cairo_translate(cr, w * 0.48, h / 2);
    // Up to about 52 degrees either way. Disc and barrel are both drawn in this turned frame, so
    // they stay attached.
    cairo_rotate(cr, rng.range(-0.9, 0.9));
    cairo_arc(cr, 0, 0, h * 0.22, 0, 2 * M_PI);
    setColor(cr, shade(burnt, -0.2));
    cairo_fill_preserve(cr);
    outlinePath(cr, 1.6);
    // Starts at 0.15 of the height, inside the disc's radius of 0.22, so no gap opens between
    // barrel and turret.
    roundedRect(cr, h * 0.15, -2.5, w * 0.32, 5, 1.5);
    setColor(cr, hex(0x1c1c1e));
    cairo_fill_preserve(cr);
    outlinePath(cr, 1.2);
    cairo_restore(cr);
}

void paintAimGuide(cairo_t* cr, double w, double h) {
    // Dashes begin past the longest barrel and fade towards the sight, 384 points ahead.
    double cy = h / 2;
    for (double x = 96; x < w - 8; x += 16) {
        // Opacity falls in a straight line from 0.55 at x = 96 towards zero at x = w. With w =
        // 384, the dash at x = 240 is halfway and gets 0.275.
        double a = 0.55 * (1 - (x - 96) / (w - 96));
        roundedRect(cr, x, cy - 1.5, 9, 3, 1.5);
        setColor(cr, Rgb{1, 1, 1}, a);
        cairo_fill(cr);
    }
}

} // namespace assetgen
