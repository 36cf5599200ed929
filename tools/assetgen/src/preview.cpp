// Review pictures: a battle and the front page composed from the generated files the way the
// game lays them out, so the art can be judged as a player sees it.
#include "generator.h"

#include "art.h"
#include "geometry.h"

#include <cmath>
#include <filesystem>
#include <map>

namespace assetgen {

namespace fs = std::filesystem;

namespace {

// Paints sprites, sheet frames and captions onto one canvas, loading each picture from the
// generated files on first use and keeping it until the stage goes. The paint functions below take
// a Stage and place things in y-up points; the flip to cairo's y-down space happens here. Nothing
// is sorted by depth, so the order of calls is the stacking order. writePreview builds one stage
// for the battle and another for the front page, and the app icons bypass Stage and draw with
// cairo directly.
class Stage {
public:
    Stage(const std::string& res, int w, int h) : res_(res), canvas_(w, h) {}
    // The cache owns one reference to each surface, including those that failed to load, which
    // cairo also hands back as objects that may be destroyed.
    ~Stage() {
        for (auto& [k, s] : cache_)
            cairo_surface_destroy(s);
    }
    cairo_t* cr() { return canvas_.cr(); }
    Canvas& canvas() { return canvas_; }

    // The stage keeps ownership, so callers must not destroy the result. A picture that cannot be
    // read comes back as a surface with an error status, not as null, and is cached too, so it is
    // not tried again.
    cairo_surface_t* load(const std::string& rel) {
        auto it = cache_.find(rel);
        if (it != cache_.end())
            return it->second;
        cairo_surface_t* s = cairo_image_surface_create_from_png((fs::path(res_) / rel).c_str());
        cache_[rel] = s;
        return s;
    }
    // Draws like the engine: position in y-up screen points, anchor, clockwise degrees.
    void sprite(const std::string& rel, double x, double y, double rot = 0, double scale = 1,
                double opacity = 1, double ax = 0.5, double ay = 0.5) {
        cairo_surface_t* s = load(rel);
        // A picture that did not load is left out and the rest of the scene still gets painted;
        // writePreview's result does not reflect it.
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS)
            return;
        double w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        cairo_t* c = cr();
        cairo_save(c);
        // Moving to the point first, then turning and scaling, makes the anchor the fixed point of
        // both.
        cairo_translate(c, x, canvas_.height() - y);
        // In cairo's y-down space a positive angle turns clockwise, so the degrees need no change
        // of sign.
        cairo_rotate(c, rot * M_PI / 180);
        cairo_scale(c, scale, scale);
        // ay counts from the bottom edge while cairo counts from the top, hence 1 - ay. With ax 0
        // and ay 0.5 an 80 x 10 picture is shifted by (0, -5), which puts the middle of its left
        // edge on the point.
        cairo_set_source_surface(c, s, -ax * w, -(1 - ay) * h);
        cairo_paint_with_alpha(c, opacity);
        cairo_restore(c);
    }
    // A frame of a sheet: the frame's rectangle of the texture.
    void frame(const std::string& tex, int fx, int fy, int fw, int fh, double x, double y,
               double scale) {
        cairo_surface_t* s = load(tex);
        cairo_t* c = cr();
        cairo_save(c);
        cairo_translate(c, x, canvas_.height() - y);
        cairo_scale(c, scale, scale);
        // The clip is centred on the point and keeps the neighbouring frames of the sheet from
        // showing.
        cairo_rectangle(c, -fw / 2.0, -fh / 2.0, fw, fh);
        cairo_clip(c);
        // Shifts the whole sheet so the frame's top left corner meets the clip's. For a 64 x 64
        // frame at (200, 2) the sheet starts at (-232, -34), so its pixel (200, 2) lands on (-32,
        // -32).
        cairo_set_source_surface(c, s, -fw / 2.0 - fx, -fh / 2.0 - fy);
        cairo_paint(c);
        cairo_restore(c);
    }
    void text(const std::string& t, double x, double y, double size, Rgb fill, bool left = false) {
        if (left)
            captionLeft(cr(), t, x, canvas_.height() - y, size, fill, hex(0x15171c), 2);
        else
            caption(cr(), t, x, canvas_.height() - y, size, fill, hex(0x15171c), 2);
    }

private:
    std::string res_;
    Canvas canvas_;
    // Keyed by the path relative to res_, so a tile painted many times is decoded once.
    std::map<std::string, cairo_surface_t*> cache_;
};

void tank(Stage& s, int body, int colour, int turret, double x, double y, double rot,
          double turretRot, bool hero) {
    // Colour 1 is the file without a colour suffix and the others count from one below: body 3 in
    // colour 2 is tank_base_3_color1_1.png.
    std::string hull = colour == 1 ? "tanks/tank_base_" + std::to_string(body) + "_1.png"
                                   : "tanks/tank_base_" + std::to_string(body) + "_color" +
                                         std::to_string(colour - 1) + "_1.png";
    // The same shift by one, but with an underscore before the number: turret 3 in colour 2 is
    // tank_canno_3_color_1.png.
    std::string top = colour == 1 ? "tanks/tank_canno_" + std::to_string(turret) + ".png"
                                  : "tanks/tank_canno_" + std::to_string(turret) + "_color_" +
                                        std::to_string(colour - 1) + ".png";
    s.sprite(hull, x, y, rot);
    if (hero) {
        cairo_surface_t* t = s.load(top);
        double th = cairo_image_surface_get_height(t), tw = cairo_image_surface_get_width(t);
        // Clockwise degrees become the counterclockwise angle that cos and sin expect with y up. A
        // turretRot of -30 gives +30 degrees, so the guide starts below and to the left of the
        // pivot.
        double a = -turretRot * M_PI / 180;
        // The guide hangs from the turret's left edge, behind the barrel.
        s.sprite("tanks/tank_sign_help.png", x - 0.35 * tw * std::cos(a),
                 y - 0.35 * tw * std::sin(a), turretRot, 1, 1, 0, 0.5);
        (void)th;
    }
    // The turret turns about a point 35% in from its left edge, not its middle. The guide's offset
    // above uses the same 0.35 and has to change with it. Painted last, the turret covers the hull
    // and the guide's start.
    s.sprite(top, x, y, turretRot, 1, 1, 0.35, 0.5);
}

// The battle as the player sees it, the camera over the field's corner: ground, marks, pickups
// and houses.
void paintField(Stage& s, int W, int H) {
    // The world point that falls on the screen's bottom left corner: sx(-1690) and sy(-1660) are
    // both 0.
    const double gw = geo::kTile, offX = -1690, offY = -1660;
    auto sx = [&](double wx) { return wx - offX; };
    auto sy = [&](double wy) { return wy - offY; };
    for (int c = -8; c <= -2; ++c)
        for (int r = -8; r <= -4; ++r)
            s.sprite("background/ground3.png", sx(c * gw), sy(r * gw));
    for (double t : {0.0, 12.0, 24.0, 36.0, 48.0, 60.0, 72.0, 84.0, 96.0})
        s.sprite("tanks/tank6_yin_1.png", W / 2.0 - 30 - t, H / 2.0 - 40 - t * 0.3, 15);
    s.sprite("tanks/tank_destory_3.png", 840, 160, 30);
    for (int k = 0; k < 4; ++k) {
        double wx = -5.5 * gw + k * 64, wy = -5.5 * gw + k * 64;
        if (k == 1) {
            s.sprite("icons/box_shadow.png", sx(wx), sy(wy));
            s.sprite("icons/tool_jiaxue_1.png", sx(wx), sy(wy));
        } else {
            // The shadow goes down first and 12.6 points lower, so the pickup covers its upper
            // part.
            s.sprite("icons/tool_shadow.png", sx(wx), sy(wy) - 42 * 0.3);
            s.sprite("icons/tool_jingyan_1.png", sx(wx), sy(wy));
        }
    }
    // This column and the row below cross at tile (-6, -6), where both loops paint; the row comes
    // second and ends up on top.
    for (int r = -8; r <= -2; ++r)
        s.sprite("background/house6_shu.png", sx(-6 * gw), sy(r * gw));
    for (int c = -8; c <= -2; ++c)
        s.sprite("background/house6.png", sx(c * gw), sy(-6 * gw));
}

// Bots with bars, names and avatars, as the bot pass places them.
void paintBots(Stage& s) {
    struct Bot {
        int body, colour, turret;
        double x, y, rot, trot;
        const char* name;
        int head;
    } bots[] = {{3, 2, 3, 820, 470, 200, 160, "Marta", 7},
                {5, 3, 6, 330, 180, -40, -20, "Jonas", 22}};
    for (const Bot& b : bots) {
        tank(s, b.body, b.colour, b.turret, b.x, b.y, b.rot, b.trot, false);
        // Bodies are numbered from 1 and the table from 0, so body 3 reads kHull[2].
        double hh = geo::kHull[b.body - 1].h, hw = geo::kHull[b.body - 1].w;
        s.sprite("images/blood_bg.png", b.x, b.y + 0.8 * hh);
        // Anchored at its left end, 40 points left of the tank's centre, so a change of scale
        // would move only the right end sideways.
        s.sprite("images/blood_front.png", b.x - 40, b.y + 0.8 * hh, 0, 1, 1, 0, 0.5);
        s.text("LV:2", b.x - 100, b.y + 0.8 * hh, 14, Rgb{0, 0, 0});
        s.text(b.name, b.x, b.y + 1.2 * hh, 16, Rgb{1, 1, 1});
        s.sprite("head/head-" + std::to_string(b.head) + ".png", b.x - 0.5 * hw, b.y + 1.2 * hh, 0,
                 0.5);
    }
}

// A shot on its way, a hit bursting, and the player's tank with its bar and sight.
void paintHero(Stage& s, int W, int H) {
    s.sprite("tanks/tank_bullet_3.png", 700, 420, 200);
    // The frame starts at x = 2 + 66 * 3 = 200 in the sheet, and its 64 pixels are drawn 96 points
    // wide.
    s.frame("images/hitTank_explotion1.png", 2 + 66 * 3, 2, 64, 64, 610, 400, 1.5);
    tank(s, 4, 1, 5, W / 2.0, H / 2.0, 15, -30, true);
    s.sprite("images/blood_bg.png", W / 2.0, H / 2.0 + 40, 0, 1);
    s.sprite("images/blood_front.png", W / 2.0 - 40, H / 2.0 + 40, 0, 1, 1, 0, 0.5);
    // The sight lies 384 points out along the barrel, about 333 right and 192 up. The 30 degrees
    // here mirror the turret's -30 passed to tank(), so the two must change together.
    s.sprite("icons/tankSight.png", W / 2.0 + 384 * std::cos(30 * M_PI / 180),
             H / 2.0 + 384 * std::sin(30 * M_PI / 180));
    // Painted after the tanks, so the grass covers whatever it overlaps.
    s.sprite("background/grass_big_2.png", 1000, 560);
}

void paintHeadUpDisplay(Stage& s, int W, int H) {
    s.sprite("icons/level_bg.png", 0.05 * W, 0.9 * H);
    // Measured from the lower edge of a 72-point badge: 38% of the way up, which is 8.64 points
    // below its centre.
    s.text("3", 0.05 * W, 0.9 * H - 36 + 0.38 * 72, 26, Rgb{1, 1, 1});
    s.sprite("images/level_bar_bg.png", 0.05 * W + 100, 0.9 * H, 0, 1);
    // The left anchor holds the bar's start in place while the scale of 0.6 shortens it from the
    // right.
    s.sprite("images/level_bar.png", 0.05 * W + 100 - 60, 0.9 * H, 0, 0.6, 1, 0, 0.5);
    s.sprite("icons/money.png", 0.55 * W, 0.9 * H);
    s.text("12", 0.55 * W + 50, 0.9 * H, 38, Rgb{1, 1, 1});
    s.sprite("buttons/exit_btn.png", 0.6 * 64, 0.8 * H);
}

void paintScoreBoard(Stage& s, int W, int H) {
    // A centre 0.52 of the board's size in from the edges leaves a gap of 2% of that size at the
    // right and the top.
    double bw = geo::kBoardW, bh = geo::kBoardH, bx = W - 0.52 * bw, by = H - 0.52 * bh;
    s.sprite("background/score_bg.png", bx, by, 0, 1, 60 / 255.0);
    const char* names[6] = {"Marta", "player0128", "Jonas", "Ilse", "Tomas", "Greta"};
    for (int rank = 1; rank <= 6; ++rank) {
        bool own = rank == 2;
        // Rows step down from the board's top edge by 0.15 of its height, so rank 1 sits at 15%
        // and rank 6 at 90%.
        double rx = bx - bw / 2 + 0.5 * bw, ry = by - bh / 2 + bh - 0.15 * bh * rank;
        s.sprite(own ? "images/ui_hp_boss_2.png" : "images/ui_hp_boss_1.png", rx, ry, 0,
                 own ? 1.0 : 0.8, 60 / 255.0);
        // The text columns start from the row's scaled left edge, and their offsets shrink by the
        // same factor, so they stay in place on the smaller rows.
        double scale = own ? 1.0 : 0.8, left = rx - scale * geo::kRowW / 2;
        Rgb c = own ? Rgb{1, 1, 0} : Rgb{1, 1, 1};
        s.text("# " + std::to_string(rank), left + 20 * scale, ry, 18 * scale, c, true);
        s.text(names[rank - 1], left + 0.3 * geo::kRowW * scale, ry, 18 * scale, c, true);
        s.text(std::to_string(900 - rank * 110), left + 0.7 * geo::kRowW * scale, ry, 18 * scale, c,
               true);
    }
}

void paintSticks(Stage& s, int W, int H) {
    s.sprite("buttons/Direction_bcbak.png", 0.2 * W, 0.3 * H);
    s.sprite("buttons/Direction_bt.png", 0.2 * W + 40, 0.3 * H + 25);
    s.sprite("buttons/Direction_bcbak.png", 0.8 * W, 0.3 * H);
    s.sprite("buttons/fire_in.png", 0.8 * W + 35, 0.3 * H + 30);
}

void paintFrontPage(Stage& f, int W, int H) {
    f.sprite("images/first_ui/first_bg.png", W / 2.0, H / 2.0);
    double sw = geo::kStageW, sh = geo::kStageH, stx = W / 2.0, sty = 0.6 * H;
    // With y up, this origin is the stage's bottom left corner.
    double ox = stx - sw / 2, oy = sty - sh / 2; // stage origin
    f.sprite("images/first_ui/tank_mid_bg.png", stx, sty);
    f.sprite("images/first_ui/log_text.png", 0.6 * 440, H - 0.6 * 110);
    f.sprite("images/first_ui/btn_play_offline.png", W / 2.0 + 0.6 * 300, 90);
    f.sprite("images/first_ui/btn_play_online.png", W / 2.0 - 0.6 * 300, 90);
    f.sprite("images/first_ui/first_page_money_bg.png", W - 1.8 * 200, H - 0.6 * 56);
    f.text("1250", W - 1.8 * 200 - 100 + 60, H - 0.6 * 56, 30, hex(0xfdb405), true);
    f.sprite("images/first_ui/first_page_damon_bg.png", W - 0.6 * 200, H - 0.6 * 56);
    f.text("0", W - 0.6 * 200 - 100 + 60, H - 0.6 * 56, 30, hex(0xfdb405), true);
    tank(f, 3, 1, 3, stx, sty, 30, 0, true);
    f.sprite("images/first_ui/btn_to_left.png", ox, oy + sh / 2);
    f.sprite("images/first_ui/btn_to_right.png", ox + sw, oy + sh / 2);
    f.sprite("images/first_ui/btn_paiming.png", 0.2 * W, 0.38 * H);
    // The four buttons stand at 0.20, 0.25, 0.30 and 0.35 of the stage's width.
    for (int c = 1; c <= 4; ++c)
        f.sprite("buttons/btn_color_" + std::to_string(c) + ".png", ox + (0.15 + 0.05 * c) * sw,
                 oy + 0.6 * sh);
    f.sprite("images/first_ui/btn_use.png", ox + 0.3 * W - 0.3 * 300, oy + 90);
    const char* icons[4] = {"attack", "defence", "life", "speed"};
    // Row positions in row heights from the stage's middle, top first. They are 1.1 apart, which
    // leaves a tenth of a row between neighbours. The three arrays share the index k.
    double ks[4] = {1.6, 0.5, -0.6, -1.7};
    int values[4] = {50, 30, 40, 50};
    for (int k = 0; k < 4; ++k) {
        double rx = ox + sw / 2 + geo::kPropRowW, ry = oy + sh / 2 + ks[k] * geo::kPropRowH;
        f.sprite("images/first_ui/tank_shuxing_bg.png", rx, ry);
        double left = rx - geo::kPropRowW / 2.0;
        f.sprite(std::string("images/first_ui/tank_icon_") + icons[k] + ".png", left + 20, ry);
        f.sprite("images/first_ui/tank_property_bg.png", left + geo::kPropRowW / 2.0 + 16, ry);
        cairo_save(f.cr());
        // Cuts the full bar down to its value: 50 shows 90 of 180 points, 30 shows 54. Only the
        // width matters, so the clip spans the whole canvas height and needs no y flip. sprite()
        // saves and restores inside this clip, which therefore still applies to it.
        cairo_rectangle(f.cr(), left + geo::kPropRowW / 2.0 + 16 - 90, 0, 180 * values[k] / 100.0,
                        H);
        cairo_clip(f.cr());
        f.sprite("images/first_ui/tank_property_front.png", left + geo::kPropRowW / 2.0 + 16, ry);
        cairo_restore(f.cr());
    }
    f.sprite("images/first_ui/text_input.png", W / 2.0, 0.38 * H, 0, 1);
    cairo_save(f.cr());
    cairo_t* c = f.cr();
    // Drawn with cairo directly, so y is flipped by hand: the top edge is 25 above the centre line
    // at 0.38 * H, which centres the 50-high box on it.
    roundedRect(c, W / 2.0 - 125, H - 0.38 * H - 25, 250, 50, 12);
    litFill(c, hex(0xf4f1ea), 0, 0, 0, H, 0.04);
    outlinePath(c, 3);
    cairo_restore(c);
    f.text("player0128", W / 2.0, 0.38 * H, 22, hex(0x202020));
    f.sprite("buttons/btn_free_coin_800.png", 0.9 * W, 0.3 * H + 30);
}

} // namespace

bool writePreview(const std::string& outDir, const std::string& file) {
    // Loaded ahead of both stages, since each of them draws captions.
    loadCaptionFont(dejavuSansBoldPath());
    const int W = geo::kPrimaryW, H = geo::kViewH;
    Stage s(outDir, W, H);
    // Back to front: the field lies under the tanks, and the display, score board and sticks go
    // over everything.
    paintField(s, W, H);
    paintBots(s);
    paintHero(s, W, H);
    paintHeadUpDisplay(s, W, H);
    paintScoreBoard(s, W, H);
    paintSticks(s, W, H);
    bool ok = s.canvas().writePng(file);

    Stage f(outDir, W, H);
    paintFrontPage(f, W, H);
    // The write stands left of && so the front page is written even when the battle picture
    // failed. For preview.png it goes to preview_front.png.
    ok = f.canvas().writePng(fs::path(file).replace_extension("").string() + "_front.png") && ok;
    return ok;
}

} // namespace assetgen

namespace assetgen {

// Draws relative to the caller's current transform and restores it afterwards, which lets
// writeWebAppIcon move the badge inwards. Unequal w and h would stretch it.
void paintAppIcon(cairo_t* cr, double w, double h) {
    // Drawn on a 256 x 256 canvas, scaled to the size asked for.
    constexpr double kSize = 256;
    cairo_save(cr);
    cairo_scale(cr, w / kSize, h / kSize);
    paintPanel(cr, 8, 8, kSize - 16, kSize - 16, hex(0x3b4a2f), 40);
    // The hero's standard body and turret, turned to face up and to the right.
    cairo_save(cr);
    cairo_translate(cr, kSize / 2.0, kSize / 2.0);
    // Radians: about 34 degrees counterclockwise, for hull and turret alike.
    cairo_rotate(cr, -0.6);
    cairo_save(cr);
    // Half of 156 x 120, so the hull's middle sits on the turning point. The inner restore drops
    // this shift before the turret applies its own.
    cairo_translate(cr, -78, -60);
    paintHull(cr, 156, 120, 3, 1, 0);
    cairo_restore(cr);
    // Puts the turret's pivot, 35% along its 190 length and halfway down its 90 height, on the
    // hull's middle, matching the anchor in tank().
    cairo_translate(cr, -0.35 * 190, -45);
    paintTurret(cr, 190, 90, 3, 1);
    cairo_restore(cr);
    cairo_restore(cr);
}

bool writeAppIcon(const std::string& file) {
    constexpr int kSize = 256;
    Canvas canvas(kSize, kSize);
    paintAppIcon(canvas.cr(), kSize, kSize);
    return canvas.writePng(file);
}

// The web app's icon: the desktop badge on a full square of the page's colour, kept inside the
// middle four fifths, so a phone that cuts icons to a circle or a rounded square keeps it whole.
bool writeWebAppIcon(int size, const std::string& file) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    cairo_set_source_rgb(cr, 0x1d / 255.0, 0x2a / 255.0, 0x1a / 255.0);
    // Fills the square to its corners before the badge, whose panel leaves a margin and would
    // otherwise have transparent surroundings.
    cairo_paint(cr);
    // A tenth on each side: at size 512 the inset is 51.2 and the badge 409.6 across.
    const double inset = 0.1 * size;
    cairo_save(cr);
    cairo_translate(cr, inset, inset);
    paintAppIcon(cr, size - 2 * inset, size - 2 * inset);
    cairo_restore(cr);
    return canvas.writePng(file);
}

} // namespace assetgen
