// The manifest: every file the game names, where it lives under res/, its size and its role.
// Folders follow the game's search paths ("res", then res/background, buttons, icons, images,
// tanks, head); names with their own folder ("head/...", "sound/...", "font/...",
// "first_ui/...", "user_ui/...") resolve through "res" or "res/images".
#include "art.h"
#include "asset.h"
#include "geometry.h"
#include "sound.h"

#include <cmath>
#include <cstdio>

namespace assetgen {

std::string dejavuSansBoldPath() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

namespace {

using namespace geo;

std::string fmt(const char* f, int a) {
    char b[128];
    std::snprintf(b, sizeof b, f, a);
    return b;
}
std::string fmt(const char* f, int a, int c) {
    char b[128];
    std::snprintf(b, sizeof b, f, a, c);
    return b;
}

class Builder {
public:
    std::vector<Asset> list;

    void image(const std::string& folder, const std::string& name, int w, int h,
               const std::string& role, Painter paint) {
        Asset a;
        a.path = folder.empty() ? name : folder + "/" + name;
        a.gameName = name;
        a.width = w;
        a.height = h;
        a.role = role;
        a.kind = Kind::Image;
        a.paint = std::move(paint);
        a.cost = 1 + double(w) * h / 20000.0;
        list.push_back(std::move(a));
    }

    // A sheet "<base>.plist" with texture "<base>.png" whose frames are prefix + 1..n + ".png".
    void sheet(const std::string& folder, const std::string& base, const std::string& role,
               std::vector<SheetFrame> frames, int maxWidth) {
        auto s = std::make_shared<Sheet>();
        s->textureName = base + ".png";
        s->frames = std::move(frames);
        layoutSheet(*s, maxWidth);
        Asset tex;
        tex.path = folder + "/" + base + ".png";
        tex.gameName = base + ".png";
        tex.width = s->width;
        tex.height = s->height;
        tex.role = role + " (texture)";
        tex.kind = Kind::SheetTexture;
        tex.sheet = s;
        tex.cost = 1 + double(s->width) * s->height / 5000.0;
        Asset plist;
        plist.path = folder + "/" + base + ".plist";
        plist.gameName = base + ".plist";
        plist.role = role + " (" + std::to_string(s->frames.size()) + " frames)";
        plist.kind = Kind::SheetPlist;
        plist.sheet = s;
        list.push_back(std::move(tex));
        list.push_back(std::move(plist));
    }

    void sound(const std::string& name, const std::string& role, Synth synth) {
        Asset a;
        a.path = "sound/" + name;
        a.gameName = "sound/" + name;
        a.role = role;
        a.kind = Kind::Sound;
        a.synth = std::move(synth);
        a.cost = 30;
        list.push_back(std::move(a));
    }

    void font() {
        Asset a;
        a.path = "font/font.ttf";
        a.gameName = "font/font.ttf";
        a.role = "every label's TrueType font: DejaVu Sans Bold";
        a.kind = Kind::Font;
        a.sourceFile = dejavuSansBoldPath();
        list.push_back(std::move(a));
    }
};

// Frames of an animation played once: t runs over the middle of each frame's time slot.
std::vector<SheetFrame> animation(const std::string& prefix, int count, int w, int h,
                                  void (*paint)(cairo_t*, double, double, double), bool loops) {
    std::vector<SheetFrame> frames;
    for (int i = 0; i < count; ++i) {
        double t = loops ? double(i) / count : (i + 0.5) / count;
        SheetFrame f;
        f.name = prefix + std::to_string(i + 1) + ".png";
        f.w = w;
        f.h = h;
        f.paint = [paint, t](cairo_t* cr, double fw, double fh) { paint(cr, fw, fh, t); };
        frames.push_back(std::move(f));
    }
    return frames;
}

std::string hullPrefix(int body, int colour) {
    return colour == 1 ? fmt("tank_base_%d_", body)
                       : fmt("tank_base_%d_color%d_", body, colour - 1);
}

void addTanks(Builder& b) {
    const std::string hullRole =
        "hull, pointing right; 58-66 long: tank boxes (0.8 w x 0.6 w) overlap only inside ~51 x "
        "38, "
        "well within the bots' close band (< 0.2 H = 128) and their holding band 128-160";
    std::vector<SheetFrame> trackFrames;
    for (int body = 1; body <= 6; ++body) {
        HullSize s = kHull[body - 1];
        for (int colour = 1; colour <= 4; ++colour) {
            std::string prefix = hullPrefix(body, colour);
            b.image("tanks", prefix + "1.png", s.w, s.h,
                    hullRole + fmt("; body %d colour %d", body, colour),
                    [body, colour](cairo_t* cr, double w, double h) {
                        paintHull(cr, w, h, body, colour, 1);
                    });
            for (int frame = 1; frame <= 2; ++frame) {
                SheetFrame f;
                f.name = prefix + std::to_string(frame) + ".png";
                f.w = s.w;
                f.h = s.h;
                f.paint = [body, colour, frame](cairo_t* cr, double w, double h) {
                    paintHull(cr, w, h, body, colour, frame);
                };
                trackFrames.push_back(std::move(f));
            }
        }
    }
    b.sheet("tanks", "tank_base", "hull track animation, two frames per body and colour",
            std::move(trackFrames), 560);
    for (int t = 1; t <= 9; ++t) {
        TurretSize s = kTurret[t - 1];
        const std::string role = fmt("turret %d, barrel right, pivot at 35%% of the width; tip at "
                                     "0.65 w = %d, inside the 64-point muzzle point",
                                     t, int(s.w * 0.65));
        for (int colour = 1; colour <= 4; ++colour) {
            std::string name = colour == 1 ? fmt("tank_canno_%d.png", t)
                                           : fmt("tank_canno_%d_color_%d.png", t, colour - 1);
            b.image(
                "tanks", name, s.w, s.h, role + fmt(", colour %d", colour),
                [t, colour](cairo_t* cr, double w, double h) { paintTurret(cr, w, h, t, colour); });
        }
    }
    for (int t = 1; t <= 6; ++t) {
        BulletSize s = kBullet[t - 1];
        b.image("tanks", fmt("tank_bullet_%d.png", t), s.w, s.h,
                fmt("shell of body %d; box >= 18 x 10 so 0.6 x 40 + 10 >= 32 per frame: no wall "
                    "is skipped",
                    t),
                [t](cairo_t* cr, double w, double h) { paintBullet(cr, w, h, t); });
    }
    for (int body = 1; body <= 6; ++body) {
        HullSize s = kHull[body - 1];
        b.image("tanks", fmt("tank%d_yin_1.png", body), 20, s.h,
                fmt("track mark of body %d (the hero always lays body 6's)", body),
                [body](cairo_t* cr, double w, double h) { paintTrackMark(cr, w, h, body); });
    }
    for (int v = 1; v <= 5; ++v)
        b.image("tanks", fmt("tank_destory_%d.png", v), 66, 54, "wreck of a destroyed bot",
                [v](cairo_t* cr, double w, double h) { paintWreck(cr, w, h, v); });
    b.image("tanks", "tank_sign_help.png", 384, 10,
            "aim guide behind the hero's barrel, reaching to the sight 384 points ahead",
            paintAimGuide);
}

void addField(Builder& b) {
    b.image(
        "background", "ground3.png", kTile, kTile,
        "ground tile, seamless; 256 x 256: with the hero at the screen centre and the camera "
        "bounds, W/2 - 110 < 2 x 256 < W/2 holds at W = 1138, leaving the hero 57 / 53 / 58 / 92 "
        "points inside the left / right / bottom / top wall lines",
        paintGround);
    for (int kind = 1; kind <= 2; ++kind) {
        int w = kind == 1 ? 300 : 360, h = kind == 1 ? 240 : 260;
        b.image("background", fmt("grass_big_%d.png", kind), w, h,
                "bush patch that hides tanks (drawn over them, box = whole picture)",
                [kind](cairo_t* cr, double pw, double ph) { paintGrass(cr, pw, ph, kind, false); });
        b.image("background", fmt("grass_big_%d_touming.png", kind), w, h,
                "see-through bush shown while the hero is inside",
                [kind](cairo_t* cr, double pw, double ph) { paintGrass(cr, pw, ph, kind, true); });
    }
    const std::string wallWhy = "; 0.6 x 428 = 256.8 >= 256 so neighbouring segments' bullet boxes "
                                "meet; 0.6 x 40 + 10 >= 32 so no shell passes in one frame";
    b.image("background", "house6.png", kWallLength, kWallThickness,
            "horizontal wall segment" + wallWhy,
            [](cairo_t* cr, double w, double h) { paintWall(cr, w, h, true); });
    b.image("background", "house6_shu.png", kWallThickness, kWallLength,
            "vertical wall segment" + wallWhy,
            [](cairo_t* cr, double w, double h) { paintWall(cr, w, h, false); });
    b.image("icons", "tool_jingyan_1.png", 36, 42, "experience stone pickup", paintExpStone);
    b.image("icons", "tool_jiaxue_1.png", 40, 40, "repair box pickup", paintRepairBox);
    b.image("icons", "tool_shadow.png", 32, 12, "shadow under the experience stone",
            paintStoneShadow);
    b.image("icons", "box_shadow.png", 48, 48, "shadow under the repair box (offset down-right)",
            paintBoxShadow);
}

void addSheets(Builder& b) {
    b.sheet("images", "hitTank_explotion1", "shell burst",
            animation("hitTank_explotion1_", 21, 64, 64, paintBulletBurst, false), 460);
    b.sheet("images", "effect_2", "bot level-up burst",
            animation("effect_2_", 20, 96, 96, paintBotLevelUp, false), 500);
    b.sheet("images", "level_stone", "experience pickup sparkle",
            animation("level_stone_", 11, 64, 64, paintStoneSparkle, false), 400);
    b.sheet("images", "effect_19", "spawn shield (looped) and repair flash",
            animation("effect_19_", 20, 96, 96, paintShield, true), 500);
    b.sheet("images", "tankDestroy1", "tank destruction",
            animation("tankDestroy1_", 19, 96, 96, paintTankBlast, false), 500);
    b.sheet("images", "Pral-HeroUpgrade0", "hero level-up (shown at half scale)",
            animation("Pral-HeroUpgrade/", 13, 192, 192, paintHeroLevelUp, false), 800);
}

// Simple HUD pieces.
void paintTransparent(cairo_t*, double, double) {}

void paintBar(cairo_t* cr, double w, double h, Rgb fill, bool background) {
    roundedRect(cr, 0.5, 0.5, w - 1, h - 1, h / 2 - 0.5);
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

void paintRow(cairo_t* cr, double w, double h, bool own) {
    roundedRect(cr, 1, 1, w - 2, h - 2, 8);
    litFill(cr, own ? hex(0xb8861a) : hex(0x2c3a50), 0, 0, 0, h, 0.2);
    outlinePath(cr, 2, own ? hex(0x5a3a00) : kInk);
    roundedRect(cr, 3, 3, 44, h - 6, 6); // rank badge under "# n"
    setColor(cr, Rgb{0, 0, 0}, 0.3);
    cairo_fill(cr);
}

void paintArrowButton(cairo_t* cr, double w, double h, bool right) {
    double x = 3, y = 3, bw = w - 9, bh = h - 9;
    boxShadow(cr, x, y, bw, bh, 12, 4, 0.45);
    roundedRect(cr, x, y, bw, bh, 12);
    litFill(cr, hex(0x3a78c8), x, y, x, y + bh, 0.22);
    outlinePath(cr, 3);
    double cx = x + bw / 2, cy = y + bh / 2, s = bw * 0.28;
    double d = right ? 1 : -1;
    cairo_move_to(cr, cx - d * s * 0.6, cy - s);
    cairo_line_to(cr, cx + d * s * 0.7, cy);
    cairo_line_to(cr, cx - d * s * 0.6, cy + s);
    cairo_close_path(cr);
    setColor(cr, Rgb{1, 1, 1});
    cairo_fill_preserve(cr);
    outlinePath(cr, 2.5);
}

void paintCounterPanel(cairo_t* cr, double w, double h, bool diamond) {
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

void paintPropertyIcon(cairo_t* cr, double w, double h, int kind) {
    double cx = w / 2, cy = h / 2, r = w * 0.42;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    static const uint32_t tints[4] = {0xc8401e, 0x3b6fb6, 0xc23b4a, 0x2f9e8f};
    radialLitFill(cr, hex(tints[kind]), cx, cy, r, 0.3);
    outlinePath(cr, 2);
    switch (kind) {
    case 0: // attack: crosshair
        cairo_arc(cr, cx, cy, r * 0.5, 0, 2 * M_PI);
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

void paintJoystickBase(cairo_t* cr, double w, double h) {
    double cx = w / 2, cy = h / 2, r = w / 2 - 3;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r * 0.2, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.08, 0.1, 0.14, 0.15);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.08, 0.1, 0.14, 0.5);
    cairo_set_source(cr, p);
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
        cairo_move_to(cr, tx + std::cos(a) * s, ty + std::sin(a) * s);
        cairo_line_to(cr, tx + std::cos(a + 2.2) * s, ty + std::sin(a + 2.2) * s);
        cairo_line_to(cr, tx + std::cos(a - 2.2) * s, ty + std::sin(a - 2.2) * s);
        cairo_close_path(cr);
        setColor(cr, Rgb{1, 1, 1}, 0.7);
        cairo_fill(cr);
    }
}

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

// A camouflage backdrop shared by the front page, the loading overlay and the result veil.
void paintBackdrop(cairo_t* cr, double w, double h) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w * 0.3, h);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.22, 0.29, 0.22);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.09, 0.12, 0.1);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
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
            double ox = (int(y / (s * 1.5)) % 2) * s * std::sqrt(3.0) / 2;
            cairo_new_sub_path(cr);
            for (int k = 0; k < 6; ++k) {
                double a = M_PI / 6 + k * M_PI / 3;
                cairo_line_to(cr, x + ox + std::cos(a) * s, y + std::sin(a) * s);
            }
            cairo_close_path(cr);
        }
    cairo_stroke(cr);
    // Vignette.
    cairo_pattern_t* v = cairo_pattern_create_radial(w / 2, h / 2, h * 0.3, w / 2, h / 2, w * 0.7);
    cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0.55);
    cairo_set_source(cr, v);
    cairo_paint(cr);
    cairo_pattern_destroy(v);
}

void addHud(Builder& b) {
    b.image("icons", "tankSight.png", 48, 48, "aiming sight 384 points ahead of the hero",
            paintSight);
    b.image("icons", "level_bg.png", 72, 72, "level badge; the level number sits at 0.38 h",
            [](cairo_t* cr, double w, double h) {
                double cx = w / 2, cy = h / 2, r = w / 2 - 5;
                boxShadow(cr, cx - r, cy - r, 2 * r, 2 * r, r, 3, 0.4);
                cairo_new_path(cr);
                for (int k = 0; k < 6; ++k)
                    cairo_line_to(cr, cx + std::cos(M_PI / 6 + k * M_PI / 3) * r,
                                  cy + std::sin(M_PI / 6 + k * M_PI / 3) * r);
                cairo_close_path(cr);
                litFill(cr, kGold, cx - r, cy - r, cx + r, cy + r, 0.3);
                outlinePath(cr, 3);
                cairo_new_path(cr);
                for (int k = 0; k < 6; ++k)
                    cairo_line_to(cr, cx + std::cos(M_PI / 6 + k * M_PI / 3) * r * 0.78,
                                  cy + std::sin(M_PI / 6 + k * M_PI / 3) * r * 0.78);
                cairo_close_path(cr);
                litFill(cr, hex(0x24406a), cx - r, cy - r, cx + r, cy + r, 0.2);
                outlinePath(cr, 2);
                caption(cr, "LV", cx, h * 0.3, 13, kGold, kInk, 1.5);
            });
    b.image("background", "score_bg.png", kBoardW, kBoardH,
            "live score board (shown at opacity 60); six rows 0.15 h = 40.5 apart: 270 high holds "
            "six 40-high rows without overlap, 320 wide holds the 300 row",
            [](cairo_t* cr, double w, double h) {
                roundedRect(cr, 2, 2, w - 4, h - 4, 14);
                litFill(cr, hex(0x101820), 0, 0, 0, h, 0.15);
                outlinePath(cr, 3);
            });
    b.image(
        "icons", "money.png", 40, 40, "coin (counter icon, flying coins, prices)",
        [](cairo_t* cr, double w, double h) { paintCoin(cr, w / 2 - 1, h / 2 - 1, w / 2 - 4); });
    b.image("images", "level_bar_bg.png", 200, 20, "experience bar background (shown at 0.6 x)",
            [](cairo_t* cr, double w, double h) { paintBar(cr, w, h, Rgb{}, true); });
    b.image("images", "level_bar.png", 200, 20, "experience bar fill, same width as its background",
            [](cairo_t* cr, double w, double h) { paintBar(cr, w, h, hex(0x49c8ff), false); });
    b.image("images", "blood_bg.png", 80, 10, "life bar background (80 at 100 life)",
            [](cairo_t* cr, double w, double h) { paintBar(cr, w, h, Rgb{}, true); });
    b.image("images", "blood_front.png", 80, 10, "life bar fill, same width as its background",
            [](cairo_t* cr, double w, double h) { paintBar(cr, w, h, hex(0x4ccf3a), false); });
    b.image("images", "blood_bg_gang.png", 2, 10, "life bar tick every 20 life",
            [](cairo_t* cr, double w, double h) {
                cairo_rectangle(cr, 0, 0, w, h);
                setColor(cr, kInk, 0.8);
                cairo_fill(cr);
            });
    b.image("buttons", "Direction_bcbak.png", 180, 180, "joystick base; radius 90 = half its width",
            paintJoystickBase);
    b.image("buttons", "Direction_bt.png", 84, 84, "drive joystick knob",
            [](cairo_t* cr, double w, double h) { paintKnob(cr, w, h, false); });
    b.image("buttons", "fire_in.png", 84, 84, "fire joystick knob",
            [](cairo_t* cr, double w, double h) { paintKnob(cr, w, h, true); });
    b.image("buttons", "exit_btn.png", 64, 64, "pause button of the battle",
            [](cairo_t* cr, double w, double h) {
                paintButton(cr, w, h, hex(0x3a78c8), "", 0);
                for (int i = 0; i < 2; ++i) {
                    roundedRect(cr, w * 0.3 + i * w * 0.18, h * 0.26, w * 0.12, h * 0.36, 2);
                    setColor(cr, Rgb{1, 1, 1});
                    cairo_fill_preserve(cr);
                    outlinePath(cr, 2);
                }
            });
    b.image("icons", "loading.png", 96, 96, "loading spinner (turns on the loading overlay)",
            [](cairo_t* cr, double w, double h) {
                double cx = w / 2, cy = h / 2, r = w / 2 - 10;
                for (int k = 0; k < 12; ++k) {
                    double a = k * M_PI / 6;
                    cairo_move_to(cr, cx + std::cos(a) * r * 0.55, cy + std::sin(a) * r * 0.55);
                    cairo_line_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
                    setColor(cr, kInk, 0.6);
                    cairo_set_line_width(cr, 10);
                    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                    cairo_stroke_preserve(cr);
                    setColor(cr, mix(hex(0x3a4a5a), kGold, k / 11.0));
                    cairo_set_line_width(cr, 6);
                    cairo_stroke(cr);
                }
            });
    b.image("images", "searching.png", 560, 64, "loading overlay caption",
            [](cairo_t* cr, double w, double h) {
                roundedRect(cr, 4, 4, w - 8, h - 8, (h - 8) / 2);
                setColor(cr, Rgb{0, 0, 0}, 0.55);
                cairo_fill_preserve(cr);
                outlinePath(cr, 2, kGold);
                caption(cr, "SEARCHING FOR OPPONENTS...", w / 2, h / 2, 28, Rgb{1, 1, 1}, kInk, 2.5,
                        w - 40);
            });
    b.image("images", "monster_harm_num.png", kDigitStripW, kDigitStripH,
            "damage digits over a bot: 0-9 in ten equal 22-point cells",
            [](cairo_t* cr, double w, double h) {
                paintDigitStrip(cr, w, h, hex(0xffd23a), hex(0x6a2a00));
            });
    b.image("images", "roleBeHitNum.png", kDigitStripW, kDigitStripH,
            "damage digits over the hero: 0-9 in ten equal 22-point cells",
            [](cairo_t* cr, double w, double h) {
                paintDigitStrip(cr, w, h, hex(0xff4a3a), hex(0x3a0000));
            });
    b.image("images", "reduce1.png", 16, 10, "minus sign before damage digits", paintMinus);
    b.image("images", "emptySprite.png", 4, 4,
            "transparent holder for animations (frames replace its picture)", paintTransparent);
    b.image("images", "pf_nothing.png", 4, 4, "transparent holder for the spawn shield",
            paintTransparent);
    b.image("images", "ui_hp_boss_1.png", kRowW, kRowH,
            "score row of a bot (scale 0.8): labels at 20, 0.3 RW = 90, 0.7 RW = 210",
            [](cairo_t* cr, double w, double h) { paintRow(cr, w, h, false); });
    b.image("images", "ui_hp_boss_2.png", kRowW, kRowH,
            "the player's score row (scale 1.0), same size as the bot row so labels stay centred",
            [](cairo_t* cr, double w, double h) { paintRow(cr, w, h, true); });
    b.image("images", "fire_1.png", 40, 28, "muzzle flash at the muzzle point", paintMuzzleFlash);
}

void addUpgradePanel(Builder& b) {
    b.image(
        "background", "upgrade_botton_bg.png", kUpgradePanelW, kUpgradePanelH,
        "upgrade panel; reels at 0.2/0.5/0.8 PW = 150 apart so the 150 x 100 hit areas never "
        "overlap; 500 wide clears both joystick bases at W = 1138",
        [](cairo_t* cr, double w, double h) {
            paintPanel(cr, 4, 24, w - 12, h - 30, hex(0x24344c), 16);
            roundedRect(cr, w / 2 - 130, 2, 260, 30, 12);
            litFill(cr, kGold, 0, 2, 0, 32, 0.25);
            outlinePath(cr, 2.5);
            caption(cr, "LEVEL UP! PICK AN UPGRADE", w / 2, 17, 15, Rgb{1, 1, 1}, kInk, 1.8, 240);
        });
    b.image("icons", "upgrade_kuang.png", kReelFrameW, kReelFrameH,
            "reel frame; its opening is exactly the 112 x 96 stencil window",
            [](cairo_t* cr, double w, double h) {
                double bx = (w - kIconW) / 2, by = (h - kIconH) / 2;
                roundedRect(cr, 1, 1, w - 2, h - 2, 12);
                cairo_rectangle(cr, bx + kIconW, by, -kIconW, kIconH);
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
                litFill(cr, kGold, 0, 0, w * 0.3, h, 0.3);
                cairo_new_path(cr);
                roundedRect(cr, 1, 1, w - 2, h - 2, 12);
                outlinePath(cr, 2.5);
                cairo_rectangle(cr, bx, by, kIconW, kIconH);
                outlinePath(cr, 2.5);
                for (int k = 0; k < 4; ++k) {
                    double x = k % 2 ? w - 6 : 6, y = k / 2 ? h - 6 : 6;
                    cairo_arc(cr, x, y, 2.5, 0, 2 * M_PI);
                    setColor(cr, hex(0xfff0b0));
                    cairo_fill(cr);
                }
            });
    b.image("icons", "upgrade_kuang6.png", kStencilW, kStencilH,
            "reel stencil (inverted, alpha threshold 0): opaque 136 x 680, covering every place a "
            "reel icon passes (y -336 to 304), with a 112 x 96 hole of alpha 0 at its centre: an "
            "icon shows only inside the window",
            [](cairo_t* cr, double w, double h) {
                cairo_rectangle(cr, 0, 0, w, h);
                setColor(cr, hex(0x202020));
                cairo_fill(cr);
                cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
                cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
                cairo_rectangle(cr, (w - kIconW) / 2, (h - kIconH) / 2, kIconW, kIconH);
                cairo_fill(cr);
            });
    b.image("icons", "upgrade_kuang_unknow.png", kIconW, kIconH, "reel cover before it spins",
            [](cairo_t* cr, double w, double h) {
                roundedRect(cr, 0, 0, w, h, 10);
                litFill(cr, hex(0x3a4658), 0, 0, 0, h, 0.2);
                outlinePath(cr, 2);
                caption(cr, "?", w / 2, h / 2, h * 0.62, kGold, kInk, 4);
            });
    for (int skill = 1; skill <= 10; ++skill)
        b.image("icons", fmt("upgrade_icon_%d.png", skill), kIconW, kIconH,
                fmt("upgrade %d on a reel; h = 96 sets the reel's spacing", skill),
                [skill](cairo_t* cr, double w, double h) { paintUpgradeIcon(cr, w, h, skill); });
    b.image("images", "tank_upgrade_label_banner.png", 520, 64,
            "banner behind the upgrade announcement (size 26 text)",
            [](cairo_t* cr, double w, double h) {
                cairo_move_to(cr, 4, 8);
                cairo_line_to(cr, w - 4, 8);
                cairo_line_to(cr, w - 24, h / 2);
                cairo_line_to(cr, w - 4, h - 8);
                cairo_line_to(cr, 4, h - 8);
                cairo_line_to(cr, 24, h / 2);
                cairo_close_path(cr);
                litFill(cr, hex(0xb8301e), 0, 8, 0, h - 8, 0.25);
                outlinePath(cr, 3);
                cairo_move_to(cr, 40, 14);
                cairo_line_to(cr, w - 40, 14);
                setColor(cr, kGold, 0.8);
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
            });
}

void addOverlays(Builder& b) {
    b.image("background", "game_end_bg.png", kScreenW, kScreenH,
            "result panel; as big as the 16:9 view because its buttons sit at 0.39 W and 0.61 W "
            "and its labels at 0.8-0.5 of its height",
            [](cairo_t* cr, double w, double h) {
                cairo_rectangle(cr, 0, 0, w, h);
                setColor(cr, hex(0x05080c), 0.6);
                cairo_fill(cr);
                double cw = 640, ch = 500, x = (w - cw) / 2, y = h - 0.25 * h - ch + 90;
                paintPanel(cr, x, y, cw, ch, hex(0x22324a), 24);
                roundedRect(cr, x + 40, h - 0.8 * h - 40, cw - 80, 80, 20);
                litFill(cr, hex(0xb8301e), 0, h - 0.8 * h - 40, 0, h - 0.8 * h + 40, 0.25);
                outlinePath(cr, 3);
                for (int i = 0; i < 3; ++i) {
                    double ry = h - (0.7 - 0.1 * i) * h;
                    roundedRect(cr, x + 90, ry - 25, cw - 180, 50, 14);
                    setColor(cr, Rgb{0, 0, 0}, 0.3);
                    cairo_fill(cr);
                }
            });
    b.image(
        "buttons", "btn_game_home.png", 200, 80, "HOME button of the result panel",
        [](cairo_t* cr, double w, double h) { paintButton(cr, w, h, hex(0x3a78c8), "HOME", 34); });
    b.image(
        "buttons", "btn_game_retry.png", 200, 80, "RETRY button of the result panel",
        [](cairo_t* cr, double w, double h) { paintButton(cr, w, h, hex(0x3aa845), "RETRY", 34); });
    b.image("background", "leadboardBg.png", kLeaderW, kLeaderH,
            "leaderboard panel; 600 high gives a 48-point pitch for the 44-high rows and the "
            "player's 48-high row",
            [](cairo_t* cr, double w, double h) {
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
            });
    b.image("buttons", "btn_exit.png", 96, 96,
            "close button of the leaderboard (shown at half size)",
            [](cairo_t* cr, double w, double h) {
                double cx = w / 2 - 2, cy = h / 2 - 2, r = w / 2 - 8;
                ellipseShadow(cr, cx + 4, cy + 5, r + 2, r + 2, 0.5);
                cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
                radialLitFill(cr, hex(0xd0402e), cx, cy, r, 0.3);
                outlinePath(cr, 4);
                caption(cr, "X", cx, cy, r * 1.2, Rgb{1, 1, 1}, kInk, 4);
            });
}

void addFrontPage(Builder& b) {
    const std::string fu = "first_ui/";
    b.image("images", fu + "first_bg.png", kScreenW, kScreenH,
            "front page and loading backdrop; as big as the 16:9 view because the loading "
            "spinner is placed at (W/2, H/2) inside it",
            paintBackdrop);
    b.image("images", fu + "tank_mid_bg.png", kStageW, kStageH,
            "garage stage; 760 x 240: property rows (240 x 50) at sw/2 + rw end inside it, four "
            "rows at 1.6 to -1.7 row heights fit in 4.4 rh; the turntable (radius 56) stays clear "
            "of the 150-wide USE button at (0.3 W - 90, 90)",
            [](cairo_t* cr, double w, double h) {
                paintPanel(cr, 4, 4, w - 12, h - 12, hex(0x1e2a38), 20);
                double cx = w / 2, cy = h / 2;
                for (int i = 3; i >= 1; --i) {
                    cairo_save(cr);
                    cairo_translate(cr, cx, cy);
                    cairo_scale(cr, 1, 0.92);
                    cairo_arc(cr, 0, 0, 26.0 + i * 10, 0, 2 * M_PI);
                    cairo_restore(cr);
                    litFill(cr, shade(hex(0x3a4a5e), 0.08 * i), cx - 100, cy - 100, cx + 100,
                            cy + 100, 0.2);
                    outlinePath(cr, 2);
                }
                for (int k = 0; k < 8; ++k) {
                    double a = k * M_PI / 4;
                    cairo_arc(cr, cx + std::cos(a) * 51, cy + std::sin(a) * 47, 2.5, 0, 2 * M_PI);
                    setColor(cr, kGold, 0.9);
                    cairo_fill(cr);
                }
            });
    b.image("images", fu + "log_text.png", 440, 110, "game title",
            [](cairo_t* cr, double w, double h) {
                caption(cr, "VORLASKADE", w / 2, h * 0.44, 64, kGold, kInk, 5, w - 20);
                caption(cr, "TANK BATTLE", w / 2, h * 0.86, 20, Rgb{1, 1, 1}, kInk, 2.5);
            });
    b.image("images", fu + "btn_play_offline.png", 300, 90, "PLAY OFFLINE start button",
            [](cairo_t* cr, double w, double h) {
                paintButton(cr, w, h, hex(0x3aa845), "PLAY OFFLINE", 32);
            });
    b.image("images", fu + "btn_play_online.png", 300, 90, "PLAY ONLINE start button",
            [](cairo_t* cr, double w, double h) {
                paintButton(cr, w, h, hex(0xe08a1e), "PLAY ONLINE", 32);
            });
    b.image("images", fu + "first_page_money_bg.png", 200, 56,
            "coin counter panel (label at 0.3 w)",
            [](cairo_t* cr, double w, double h) { paintCounterPanel(cr, w, h, false); });
    b.image("images", fu + "first_page_damon_bg.png", 200, 56,
            "diamond counter panel (label at 0.3 w)",
            [](cairo_t* cr, double w, double h) { paintCounterPanel(cr, w, h, true); });
    b.image(
        "images", fu + "btn_paiming.png", 150, 64, "RANK button: opens the leaderboard",
        [](cairo_t* cr, double w, double h) { paintButton(cr, w, h, hex(0x7a4ab0), "RANK", 28); });
    b.image("images", fu + "btn_to_left.png", 64, 84, "garage arrow: previous body",
            [](cairo_t* cr, double w, double h) { paintArrowButton(cr, w, h, false); });
    b.image("images", fu + "btn_to_right.png", 64, 84, "garage arrow: next body",
            [](cairo_t* cr, double w, double h) { paintArrowButton(cr, w, h, true); });
    b.image("images", fu + "btn_unlock.png", 150, 60, "UNLOCK button of a locked body",
            [](cairo_t* cr, double w, double h) {
                paintButton(cr, w, h, hex(0xe08a1e), "UNLOCK", 28);
            });
    b.image(
        "images", fu + "btn_use.png", 150, 60, "USE button of an owned body",
        [](cairo_t* cr, double w, double h) { paintButton(cr, w, h, hex(0x3aa845), "USE", 30); });
    b.image("images", fu + "tank_shuxing_bg.png", kPropRowW, kPropRowH,
            "property row: icon at the left, 180-wide bar centred at rw/2 + 16",
            [](cairo_t* cr, double w, double h) {
                roundedRect(cr, 2, 4, w - 4, h - 8, (h - 8) / 2);
                setColor(cr, Rgb{0, 0, 0}, 0.45);
                cairo_fill_preserve(cr);
                outlinePath(cr, 2, hex(0x4a5a70));
            });
    const char* iconNames[4] = {"tank_icon_attack.png", "tank_icon_defence.png",
                                "tank_icon_life.png", "tank_icon_speed.png"};
    const char* iconRoles[4] = {"attack", "defence", "life", "speed"};
    for (int k = 0; k < 4; ++k)
        b.image("images", fu + iconNames[k], 40, 40, std::string("property icon: ") + iconRoles[k],
                [k](cairo_t* cr, double w, double h) { paintPropertyIcon(cr, w, h, k); });
    b.image("images", fu + "tank_property_bg.png", 180, 16, "property bar background",
            [](cairo_t* cr, double w, double h) { paintBar(cr, w, h, Rgb{}, true); });
    b.image("images", fu + "tank_property_front.png", 180, 16, "property bar fill",
            [](cairo_t* cr, double w, double h) { paintBar(cr, w, h, kGold, false); });
    b.image("images", fu + "text_input.png", 60, 50,
            "nine-slice background of the 250 x 50 name box", [](cairo_t* cr, double w, double h) {
                roundedRect(cr, 2, 2, w - 4, h - 4, 12);
                litFill(cr, hex(0xf4f1ea), 0, 0, 0, h, 0.06);
                outlinePath(cr, 3);
            });
    for (int c = 1; c <= 4; ++c)
        b.image("buttons", fmt("btn_color_%d.png", c), 36, 36,
                fmt("colour %d button (0.05 sw = 38 apart on the stage)", c),
                [c](cairo_t* cr, double w, double h) {
                    double cx = w / 2 - 1, cy = h / 2 - 1, r = w / 2 - 4;
                    ellipseShadow(cr, cx + 2, cy + 3, r + 1, r + 1, 0.5);
                    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
                    radialLitFill(cr, tankColour(c), cx, cy, r, 0.35);
                    outlinePath(cr, 3);
                    cairo_arc(cr, cx, cy, r - 3, 0, 2 * M_PI);
                    setColor(cr, Rgb{1, 1, 1}, 0.6);
                    cairo_set_line_width(cr, 1.5);
                    cairo_stroke(cr);
                });
    b.image("buttons", "btn_free_coin_800.png", 170, 72, "FREE 800 coins offer",
            [](cairo_t* cr, double w, double h) {
                paintButton(cr, w, h, hex(0xd0402e), "", 0);
                paintCoin(cr, 30, h / 2 - 3, 17);
                caption(cr, "FREE 800", w / 2 + 17, h / 2 - 3, 26, Rgb{1, 1, 1}, kInk, 2.5, w - 70);
            });
}

void addRatingPrompt(Builder& b) {
    const std::string uu = "user_ui/";
    b.image("images", uu + "suggest_bg.png", 520, 340,
            "rating prompt panel; stars at 0.2-0.8 W, 78 apart",
            [](cairo_t* cr, double w, double h) {
                paintPanel(cr, 4, 4, w - 12, h - 12, hex(0x22324a), 22);
                caption(cr, "RATE US", w / 2, 46, 34, kGold, kInk, 3);
                caption(cr, "ENJOYING THE BATTLE? TAP THE STARS", w / 2, 92, 18, Rgb{1, 1, 1}, kInk,
                        2, w - 60);
            });
    b.image("images", uu + "star_bg.png", 64, 64, "empty star",
            [](cairo_t* cr, double w, double h) {
                paintStar(cr, w / 2, h / 2 + 2, w / 2 - 5, Rgb{}, false);
            });
    b.image("images", uu + "star.png", 64, 64, "filled star", [](cairo_t* cr, double w, double h) {
        paintStar(cr, w / 2, h / 2 + 2, w / 2 - 5, kGold, true);
    });
    b.image(
        "images", uu + "btn_ok.png", 150, 64, "OK button of the rating prompt",
        [](cairo_t* cr, double w, double h) { paintButton(cr, w, h, hex(0x3aa845), "OK", 30); });
    b.image(
        "images", uu + "btn_no.png", 150, 64, "NO button of the rating prompt",
        [](cairo_t* cr, double w, double h) { paintButton(cr, w, h, hex(0xd0402e), "NO", 30); });
    b.image("images", uu + "suggest_done.png", 420, 120, "thank-you note before the payout",
            [](cairo_t* cr, double w, double h) {
                paintPanel(cr, 4, 4, w - 12, h - 12, hex(0x2a7a3a), 20);
                caption(cr, "THANK YOU!", w / 2, h * 0.36, 36, Rgb{1, 1, 1}, kInk, 3);
                paintCoin(cr, w / 2 - 62, h * 0.72, 14);
                caption(cr, "+800 COINS", w / 2 + 16, h * 0.72, 22, kGold, kInk, 2.5);
            });
}

void addHeads(Builder& b) {
    for (int n = 1; n <= 37; ++n)
        b.image("", fmt("head/head-%d.png", n), 72, 72, "avatar beside a bot's name (half scale)",
                [n](cairo_t* cr, double w, double h) { paintHead(cr, w, h, n); });
}

void addSounds(Builder& b) {
    const char* guns[6] = {"field gun",         "light twin gun",         "heavy cannon",
                           "high-velocity gun", "double-tap assault gun", "super-heavy gun"};
    for (int t = 1; t <= 6; ++t)
        b.sound(fmt("shot_%d.mp3", t),
                std::string("shot of body ") + std::to_string(t) + ": " + guns[t - 1],
                [t] { return synthShot(t); });
    b.sound("bullet_hit.mp3", "shell hitting a tank", synthBulletHit);
    b.sound("exp_1.mp3", "shell bursting at the end of its flight", synthSmallExplosion);
    b.sound("car_exp.mp3", "bot destroyed", synthTankExplosion);
    b.sound("chijingyan.mp3", "experience stone picked up", synthStonePickup);
    b.sound("repair_sn.mp3", "repair box picked up", synthRepair);
    b.sound("shengji.mp3", "hero level-up", synthLevelUp);
    b.sound("use_money.mp3", "free coins paid out", synthCoins);
    b.sound("EngineMini_sn.mp3",
            "engine hum, looped while driving: 1 s of whole periods, no fade; LAME info frame for "
            "gapless looping",
            synthEngineLoop);
}

} // namespace

std::vector<Asset> buildManifest() {
    Builder b;
    addTanks(b);
    addField(b);
    addSheets(b);
    addHud(b);
    addUpgradePanel(b);
    addOverlays(b);
    addFrontPage(b);
    addRatingPrompt(b);
    addHeads(b);
    addSounds(b);
    b.font();
    return std::move(b.list);
}

} // namespace assetgen
