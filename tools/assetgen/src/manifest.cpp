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

// A fixed path with no search or fallback: the font has to be installed exactly here on the
// machine that runs the tool. The shipped font entry below takes its source from this function, so
// captions in the pictures and labels in the game can share one face.
std::string dejavuSansBoldPath() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

namespace {

using namespace geo;

// Fills one %d into a name or role. Text beyond 127 characters is cut off rather than overflowing
// the buffer, so long shared explanations are joined on with + outside the call. A literal percent
// sign in the format must be doubled.
std::string fmt(const char* f, int a) {
    char b[128];
    std::snprintf(b, sizeof b, f, a);
    return b;
}
// Overload for two numbers, filled in the order given; the format must hold exactly two %d.
std::string fmt(const char* f, int a, int c) {
    char b[128];
    std::snprintf(b, sizeof b, f, a, c);
    return b;
}

// Collects the entries in call order, which becomes the manifest's order. Nothing is painted or
// synthesised here: each entry only stores a callable to be run later, so whatever that callable
// captures must outlive the add function that made it.
class Builder {
public:
    std::vector<Asset> list;

    // The name may bring its own folder, and then it stays part of what the game asks for: folder
    // "images" with "first_ui/btn_use.png" gives the path "images/first_ui/btn_use.png" but the
    // game name "first_ui/btn_use.png". An empty folder adds no leading slash.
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
        // Work grows with the area: a 1138 x 640 backdrop costs about 37.4, a 40 x 40 icon 1.08.
        // The cast to double comes first so that the division keeps its fraction.
        a.cost = 1 + double(w) * h / 20000.0;
        list.push_back(std::move(a));
    }

    // A sheet "<base>.plist" with texture "<base>.png" whose frames are prefix + 1..n + ".png".
    void sheet(const std::string& folder, const std::string& base, const std::string& role,
               std::vector<SheetFrame> frames, int maxWidth) {
        // One Sheet is shared by the texture entry and the property list entry, so the painted
        // positions and the written ones come from the same layout.
        auto s = std::make_shared<Sheet>();
        s->textureName = base + ".png";
        s->frames = std::move(frames);
        // Must run before the size is read below and before the sheet is handed on as const: it
        // fills in the frame positions and the texture's width and height.
        layoutSheet(*s, maxWidth);
        Asset tex;
        tex.path = folder + "/" + base + ".png";
        tex.gameName = base + ".png";
        tex.width = s->width;
        tex.height = s->height;
        tex.role = role + " (texture)";
        tex.kind = Kind::SheetTexture;
        tex.sheet = s;
        // Per pixel a sheet counts four times as much as a plain picture (5000 against 20000),
        // which moves large sheets towards the front of the work.
        tex.cost = 1 + double(s->width) * s->height / 5000.0;
        Asset plist;
        plist.path = folder + "/" + base + ".plist";
        plist.gameName = base + ".plist";
        // Counts s->frames, because the frames parameter was moved from above. The property list
        // has no picture size, so its width and height stay 0.
        plist.role = role + " (" + std::to_string(s->frames.size()) + " frames)";
        plist.kind = Kind::SheetPlist;
        plist.sheet = s;
        list.push_back(std::move(tex));
        list.push_back(std::move(plist));
    }

    // The folder is part of the game name here, unlike for most pictures. Sounds have no size to
    // estimate from, so each gets a flat cost of 30, the same as a picture of 580,000 pixels.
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

    // The only entry made from an existing file: it has neither painter nor synth, just a source
    // path, and keeps the default cost of 1.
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

// Painters with their settings bound, for the table rows below.
Painter button(Rgb base, const char* text, double textSize) {
    return [=](cairo_t* cr, double w, double h) { paintButton(cr, w, h, base, text, textSize); };
}
Painter bar(Rgb fill, bool background) {
    return [=](cairo_t* cr, double w, double h) { paintBar(cr, w, h, fill, background); };
}
Painter digitStrip(Rgb fill, Rgb outline) {
    return [=](cairo_t* cr, double w, double h) { paintDigitStrip(cr, w, h, fill, outline); };
}
Painter knob(bool fire) {
    return [=](cairo_t* cr, double w, double h) { paintKnob(cr, w, h, fire); };
}
Painter scoreRow(bool own) {
    return [=](cairo_t* cr, double w, double h) { paintScoreRow(cr, w, h, own); };
}
Painter wall(bool horizontal) {
    return [=](cairo_t* cr, double w, double h) { paintWall(cr, w, h, horizontal); };
}
Painter arrowButton(bool right) {
    return [=](cairo_t* cr, double w, double h) { paintArrowButton(cr, w, h, right); };
}
Painter counterPanel(bool diamond) {
    return [=](cairo_t* cr, double w, double h) { paintCounterPanel(cr, w, h, diamond); };
}
Painter star(Rgb fill, bool filled) {
    // For the 64 x 64 stars the figures come to 32, 34 and 27: centred across, 2 points below the
    // middle, and 5 points short of half the width.
    return [=](cairo_t* cr, double w, double h) {
        paintStar(cr, w / 2, h / 2 + 2, w / 2 - 5, fill, filled);
    };
}

// Frames of an animation played once: t runs over the middle of each frame's time slot.
std::vector<SheetFrame> animation(const std::string& prefix, int count, int w, int h,
                                  void (*paint)(cairo_t*, double, double, double), bool loops) {
    std::vector<SheetFrame> frames;
    for (int i = 0; i < count; ++i) {
        // A looped animation starts at t = 0 and leaves out t = 1, which would show the first
        // moment twice: 20 frames run from 0 to 0.95. One played once samples the middles instead:
        // 21 frames run from about 0.024 to 0.976.
        double t = loops ? double(i) / count : (i + 0.5) / count;
        SheetFrame f;
        // Frame names count from 1 although the loop counts from 0.
        f.name = prefix + std::to_string(i + 1) + ".png";
        f.w = w;
        f.h = h;
        // Captures t by value, so each frame keeps its own moment after the loop has moved on.
        f.paint = [paint, t](cairo_t* cr, double fw, double fh) { paint(cr, fw, fh, t); };
        frames.push_back(std::move(f));
    }
    return frames;
}

// Colour 1 is the plain set without a suffix, and the others are numbered one lower than their
// colour: body 3 gives "tank_base_3_" for colour 1 and "tank_base_3_color3_" for colour 4. The
// caller appends the frame number.
std::string hullPrefix(int body, int colour) {
    return colour == 1 ? fmt("tank_base_%d_", body)
                       : fmt("tank_base_%d_color%d_", body, colour - 1);
}

void addTanks(Builder& b) {
    const std::string hullRole =
        "hull, pointing right; 58-66 long: tank boxes (0.8 w x 0.6 w) overlap only inside ~51 x "
        "38, "
        "well within the bots' close band (< 0.2 H = 128) and their holding band 128-160";
    // Gathers frames across both loops so that all hulls share one sheet: 6 bodies x 4 colours x 2
    // frames = 48.
    std::vector<SheetFrame> trackFrames;
    for (int body = 1; body <= 6; ++body) {
        // Bodies count from 1 in names and painters, the size table from 0.
        HullSize s = kHull[body - 1];
        for (int colour = 1; colour <= 4; ++colour) {
            std::string prefix = hullPrefix(body, colour);
            // The standalone picture is painted with the same arguments as frame 1 of the
            // animation and has the same name and size, so the two show the same hull.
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
    // Comes after the loops because it moves the collected frames away; trackFrames must not be
    // used afterwards.
    b.sheet("tanks", "tank_base", "hull track animation, two frames per body and colour",
            std::move(trackFrames), 560);
    for (int t = 1; t <= 9; ++t) {
        TurretSize s = kTurret[t - 1];
        // The barrel tip lies 1 - 0.35 = 0.65 of the width ahead of the pivot. The cast drops the
        // fraction: the longest turret, 92 wide, gives 59.8 and is listed as 59, still short of
        // 64.
        const std::string role = fmt("turret %d, barrel right, pivot at 35%% of the width; tip at "
                                     "0.65 w = %d, inside the 64-point muzzle point",
                                     t, int(s.w * 0.65));
        for (int colour = 1; colour <= 4; ++colour) {
            // Turret names place the colour differently from hull names: it follows "_color_" and
            // ends the name. Turret 2 in colour 3 is "tank_canno_2_color_2.png".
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
        // The mark is as high as its hull, from 44 for body 1 to 54 for body 6, so it spans the
        // hull's full width across the direction of travel.
        b.image("tanks", fmt("tank%d_yin_1.png", body), 20, s.h,
                fmt("track mark of body %d (the hero always lays body 6's)", body),
                [body](cairo_t* cr, double w, double h) { paintTrackMark(cr, w, h, body); });
    }
    // The spelling in the file name is the one the game asks for and has to stay. All five wrecks
    // have the size of the largest hull, 66 x 54.
    for (int v = 1; v <= 5; ++v)
        b.image("tanks", fmt("tank_destory_%d.png", v), 66, 54, "wreck of a destroyed bot",
                [v](cairo_t* cr, double w, double h) { paintWreck(cr, w, h, v); });
    // Painters that already take (cr, w, h) are passed directly; the ones that need a body, colour
    // or kind as well are wrapped in a lambda.
    b.image("tanks", "tank_sign_help.png", 384, 10,
            "aim guide behind the hero's barrel, reaching to the sight 384 points ahead",
            paintAimGuide);
}

void addField(Builder& b) {
    // With W = 1138 the condition in the role reads 459 < 512 < 569. The figures in role strings
    // are plain text: changing a constant in geometry.h does not update them.
    b.image(
        "background", "ground3.png", kTile, kTile,
        "ground tile, seamless; 256 x 256: with the hero at the screen centre and the camera "
        "bounds, W/2 - 110 < 2 x 256 < W/2 holds at W = 1138, leaving the hero 57 / 53 / 58 / 92 "
        "points inside the left / right / bottom / top wall lines",
        paintGround);
    for (int kind = 1; kind <= 2; ++kind) {
        // Both versions of a bush use this one size, so swapping the solid picture for the
        // see-through one does not shift or resize the bush.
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
            "horizontal wall segment" + wallWhy, wall(true));
    // Same segment with width and height exchanged. The picture itself is upright, so length and
    // thickness must change together in both entries.
    b.image("background", "house6_shu.png", kWallThickness, kWallLength,
            "vertical wall segment" + wallWhy, wall(false));
    b.image("icons", "tool_jingyan_1.png", 36, 42, "experience stone pickup", paintExpStone);
    b.image("icons", "tool_jiaxue_1.png", 40, 40, "repair box pickup", paintRepairBox);
    b.image("icons", "tool_shadow.png", 32, 12, "shadow under the experience stone",
            paintStoneShadow);
    b.image("icons", "box_shadow.png", 48, 48, "shadow under the repair box (offset down-right)",
            paintBoxShadow);
}

void addSheets(Builder& b) {
    // The last number limits the texture's width, not the frame's. In the sheets below, 500 takes
    // five 96-point frames to a row with their gutters, and 800 takes four of 192.
    b.sheet("images", "hitTank_explotion1", "shell burst",
            animation("hitTank_explotion1_", 21, 64, 64, paintBulletBurst, false), 460);
    b.sheet("images", "effect_2", "bot level-up burst",
            animation("effect_2_", 20, 96, 96, paintBotLevelUp, false), 500);
    b.sheet("images", "level_stone", "experience pickup sparkle",
            animation("level_stone_", 11, 64, 64, paintStoneSparkle, false), 400);
    // The one sheet sampled as a loop, since the shield repeats while it is shown; its last frame
    // leads back into its first.
    b.sheet("images", "effect_19", "spawn shield (looped) and repair flash",
            animation("effect_19_", 20, 96, 96, paintShield, true), 500);
    b.sheet("images", "tankDestroy1", "tank destruction",
            animation("tankDestroy1_", 19, 96, 96, paintTankBlast, false), 500);
    // Here the frame prefix differs from the sheet's name and contains a slash. Frames are named
    // "Pral-HeroUpgrade/1.png" and so on inside the property list; no such files are written.
    b.sheet("images", "Pral-HeroUpgrade0", "hero level-up (shown at half scale)",
            animation("Pral-HeroUpgrade/", 13, 192, 192, paintHeroLevelUp, false), 800);
}

void addHud(Builder& b) {
    b.image("icons", "tankSight.png", 48, 48, "aiming sight 384 points ahead of the hero",
            paintSight);
    b.image("icons", "level_bg.png", 72, 72, "level badge; the level number sits at 0.38 h",
            paintLevelBadge);
    b.image("background", "score_bg.png", kBoardW, kBoardH,
            "live score board (shown at opacity 60); six rows 0.15 h = 40.5 apart: 270 high holds "
            "six 40-high rows without overlap, 320 wide holds the 300 row",
            paintScoreBoard);
    b.image("icons", "money.png", 40, 40, "coin (counter icon, flying coins, prices)",
            paintCoinIcon);
    b.image("images", "level_bar_bg.png", 200, 20, "experience bar background (shown at 0.6 x)",
            bar(Rgb{}, true));
    b.image("images", "level_bar.png", 200, 20, "experience bar fill, same width as its background",
            bar(hex(0x49c8ff), false));
    // Background, fill and tick share the height of 10. Resize the three together, or the fill and
    // the ticks no longer match the bar.
    b.image("images", "blood_bg.png", 80, 10, "life bar background (80 at 100 life)",
            bar(Rgb{}, true));
    b.image("images", "blood_front.png", 80, 10, "life bar fill, same width as its background",
            bar(hex(0x4ccf3a), false));
    b.image("images", "blood_bg_gang.png", 2, 10, "life bar tick every 20 life", paintLifeTick);
    b.image("buttons", "Direction_bcbak.png", 180, 180, "joystick base; radius 90 = half its width",
            paintJoystickBase);
    b.image("buttons", "Direction_bt.png", 84, 84, "drive joystick knob", knob(false));
    b.image("buttons", "fire_in.png", 84, 84, "fire joystick knob", knob(true));
    b.image("buttons", "exit_btn.png", 64, 64, "pause button of the battle", paintPauseButton);
    b.image("icons", "window_icon.png", 128, 128,
            "the window's icon for the desktop's task bar and switcher (the desktop entry's, "
            "smaller)",
            paintAppIcon);
    b.image("icons", "loading.png", 96, 96, "loading spinner (turns on the loading overlay)",
            paintLoadingSpinner);
    b.image("images", "searching.png", 560, 64, "loading overlay caption", paintSearchingCaption);
    // Each cell is 220 / 10 = 22 points wide. Both digit strips use the same constants, so one
    // cell width serves bots and hero alike.
    b.image("images", "monster_harm_num.png", kDigitStripW, kDigitStripH,
            "damage digits over a bot: 0-9 in ten equal 22-point cells",
            digitStrip(hex(0xffd23a), hex(0x6a2a00)));
    b.image("images", "roleBeHitNum.png", kDigitStripW, kDigitStripH,
            "damage digits over the hero: 0-9 in ten equal 22-point cells",
            digitStrip(hex(0xff4a3a), hex(0x3a0000)));
    b.image("images", "reduce1.png", 16, 10, "minus sign before damage digits", paintMinus);
    b.image("images", "emptySprite.png", 4, 4,
            "transparent holder for animations (frames replace its picture)", paintTransparent);
    b.image("images", "pf_nothing.png", 4, 4, "transparent holder for the spawn shield",
            paintTransparent);
    b.image("images", "ui_hp_boss_1.png", kRowW, kRowH,
            "score row of a bot (scale 0.8): labels at 20, 0.3 RW = 90, 0.7 RW = 210",
            scoreRow(false));
    b.image("images", "ui_hp_boss_2.png", kRowW, kRowH,
            "the player's score row (scale 1.0), same size as the bot row so labels stay centred",
            scoreRow(true));
    b.image("images", "fire_1.png", 40, 28, "muzzle flash at the muzzle point", paintMuzzleFlash);
}

void addUpgradePanel(Builder& b) {
    // At 500 wide the reels are centred at 100, 250 and 400, so their hit areas cover 25-175,
    // 175-325 and 325-475: they touch but do not overlap.
    b.image("background", "upgrade_botton_bg.png", kUpgradePanelW, kUpgradePanelH,
            "upgrade panel; reels at 0.2/0.5/0.8 PW = 150 apart so the 150 x 100 hit areas never "
            "overlap; 500 wide clears both joystick bases at W = 1138",
            paintUpgradePanel);
    b.image("icons", "upgrade_kuang.png", kReelFrameW, kReelFrameH,
            "reel frame; its opening is exactly the 112 x 96 stencil window", paintReelFrame);
    // Centred on the window, 680 points reach 340 up and down, just beyond the sweep's far end at
    // 336. A shorter stencil would let icons show outside the window.
    b.image("icons", "upgrade_kuang6.png", kStencilW, kStencilH,
            "reel stencil (inverted, alpha threshold 0): opaque 136 x 680, covering every place a "
            "reel icon passes (y -336 to 304), with a 112 x 96 hole of alpha 0 at its centre: an "
            "icon shows only inside the window",
            paintReelStencil);
    b.image("icons", "upgrade_kuang_unknow.png", kIconW, kIconH, "reel cover before it spins",
            paintReelCover);
    for (int skill = 1; skill <= 10; ++skill)
        b.image("icons", fmt("upgrade_icon_%d.png", skill), kIconW, kIconH,
                fmt("upgrade %d on a reel; h = 96 sets the reel's spacing", skill),
                [skill](cairo_t* cr, double w, double h) { paintUpgradeIcon(cr, w, h, skill); });
    b.image("images", "tank_upgrade_label_banner.png", 520, 64,
            "banner behind the upgrade announcement (size 26 text)", paintUpgradeBanner);
}

void addOverlays(Builder& b) {
    // At 1138 wide the two buttons are centred near 444 and 694, 250 apart, so the 200-wide
    // pictures below leave a gap of about 50.
    b.image("background", "game_end_bg.png", kScreenW, kScreenH,
            "result panel; as big as the 16:9 view because its buttons sit at 0.39 W and 0.61 W "
            "and its labels at 0.8-0.5 of its height",
            paintResultPanel);
    b.image("buttons", "btn_game_home.png", 200, 80, "HOME button of the result panel",
            button(hex(0x3a78c8), "HOME", 34));
    b.image("buttons", "btn_game_retry.png", 200, 80, "RETRY button of the result panel",
            button(hex(0x3aa845), "RETRY", 34));
    b.image("background", "leadboardBg.png", kLeaderW, kLeaderH,
            "leaderboard panel; 600 high gives a 48-point pitch for the 44-high rows and the "
            "player's 48-high row",
            paintLeaderboard);
    b.image("buttons", "btn_exit.png", 96, 96,
            "close button of the leaderboard (shown at half size)", paintCloseButton);
}

void addFrontPage(Builder& b) {
    // Kept in the name rather than the folder, because the game asks for these files with
    // "first_ui/" in front.
    const std::string fu = "first_ui/";
    b.image("images", fu + "first_bg.png", kScreenW, kScreenH,
            "front page and loading backdrop; as big as the 16:9 view because the loading "
            "spinner is placed at (W/2, H/2) inside it",
            paintBackdrop);
    // In numbers: a property row's right edge is 380 + 240 + 120 = 740 of 760, and the four rows
    // need 4.4 x 50 = 220 of 240.
    b.image("images", fu + "tank_mid_bg.png", kStageW, kStageH,
            "garage stage; 760 x 240: property rows (240 x 50) at sw/2 + rw end inside it, four "
            "rows at 1.6 to -1.7 row heights fit in 4.4 rh; the turntable (radius 56) stays clear "
            "of the 150-wide USE button at (0.3 W - 90, 90)",
            paintGarageStage);
    b.image("images", fu + "log_text.png", 440, 110, "game title", paintTitle);
    b.image("images", fu + "btn_play_offline.png", 300, 90, "PLAY OFFLINE start button",
            button(hex(0x3aa845), "PLAY OFFLINE", 32));
    b.image("images", fu + "btn_play_online.png", 300, 90, "PLAY ONLINE start button",
            button(hex(0xe08a1e), "PLAY ONLINE", 32));
    b.image("images", fu + "first_page_money_bg.png", 200, 56,
            "coin counter panel (label at 0.3 w)", counterPanel(false));
    b.image("images", fu + "first_page_damon_bg.png", 200, 56,
            "diamond counter panel (label at 0.3 w)", counterPanel(true));
    b.image("images", fu + "btn_paiming.png", 150, 64, "RANK button: opens the leaderboard",
            button(hex(0x7a4ab0), "RANK", 28));
    b.image("images", fu + "btn_to_left.png", 64, 84, "garage arrow: previous body",
            arrowButton(false));
    b.image("images", fu + "btn_to_right.png", 64, 84, "garage arrow: next body",
            arrowButton(true));
    b.image("images", fu + "btn_unlock.png", 150, 60, "UNLOCK button of a locked body",
            button(hex(0xe08a1e), "UNLOCK", 28));
    b.image("images", fu + "btn_use.png", 150, 60, "USE button of an owned body",
            button(hex(0x3aa845), "USE", 30));
    // The bar's centre is 120 + 16 = 136, so it covers 46 to 226. That leaves room for the 40-wide
    // icon on the left and 14 points on the right.
    b.image("images", fu + "tank_shuxing_bg.png", kPropRowW, kPropRowH,
            "property row: icon at the left, 180-wide bar centred at rw/2 + 16", paintPropertyRow);
    // The names, the roles and the index given to paintPropertyIcon run in parallel; reordering
    // one without the others would put the wrong picture under a name.
    const char* iconNames[4] = {"tank_icon_attack.png", "tank_icon_defence.png",
                                "tank_icon_life.png", "tank_icon_speed.png"};
    const char* iconRoles[4] = {"attack", "defence", "life", "speed"};
    for (int k = 0; k < 4; ++k)
        b.image("images", fu + iconNames[k], 40, 40, std::string("property icon: ") + iconRoles[k],
                [k](cairo_t* cr, double w, double h) { paintPropertyIcon(cr, w, h, k); });
    b.image("images", fu + "tank_property_bg.png", 180, 16, "property bar background",
            bar(Rgb{}, true));
    b.image("images", fu + "tank_property_front.png", 180, 16, "property bar fill",
            bar(kGold, false));
    b.image("images", fu + "text_input.png", 60, 50,
            "nine-slice background of the 250 x 50 name box", paintNameBox);
    // The numbers 1 to 4 are the same colours as on the hulls and turrets. Buttons 36 wide at a
    // spacing of 38 leave 2 points between them.
    for (int c = 1; c <= 4; ++c)
        b.image("buttons", fmt("btn_color_%d.png", c), 36, 36,
                fmt("colour %d button (0.05 sw = 38 apart on the stage)", c),
                [c](cairo_t* cr, double w, double h) { paintColourButton(cr, w, h, c); });
    b.image("buttons", "btn_free_coin_800.png", 170, 72, "FREE 800 coins offer",
            paintFreeCoinsButton);
}

void addOptions(Builder& b) {
    b.image("buttons", "btn_options.png", 64, 64,
            "gear button opening the options (front page corner, pause panel)", paintGearButton);
    // Title band and rows take 62 + 7 x 62 = 496 of the 560 points, leaving 64 as margin. An
    // eighth row would use up 62 of those.
    b.image("background", "options_bg.png", kOptionsW, kOptionsH,
            "options panel; seven 56-point rows under the title band fit the 640-point height",
            paintOptionsPanel);
    b.image("background", "options_shade.png", 8, 8,
            "dims and blocks what lies behind the options panel (stretched over the screen)",
            paintOptionsShade);
    b.image("images", "option_row.png", kOptionRowW, kOptionRowH, "one row of the options panel",
            paintOptionRow);
    // Has exactly the row's size so that the frame fits around it when laid on top.
    b.image("images", "option_focus.png", kOptionRowW, kOptionRowH,
            "frame around the row a keyboard or gamepad works", paintOptionFocus);
    // On and off come from one painter and one size, so switching changes the look but not the
    // space the switch takes.
    b.image("buttons", "btn_option_on.png", 96, 48, "switch of an option that is on",
            [](cairo_t* cr, double w, double h) { paintOptionSwitch(cr, w, h, true); });
    b.image("buttons", "btn_option_off.png", 96, 48, "switch of an option that is off",
            [](cairo_t* cr, double w, double h) { paintOptionSwitch(cr, w, h, false); });
    b.image("buttons", "btn_option_minus.png", 52, 52, "volume down a step",
            [](cairo_t* cr, double w, double h) { paintOptionStep(cr, w, h, false); });
    b.image("buttons", "btn_option_plus.png", 52, 52, "volume up a step",
            [](cairo_t* cr, double w, double h) { paintOptionStep(cr, w, h, true); });
    b.image("buttons", "btn_game_resume.png", 200, 80,
            "RESUME button of a pause that holds the battle", button(hex(0xe08a1e), "RESUME", 34));
    // One mark per tank colour, numbered like the colour buttons, so a colour can also be told
    // apart by its shape.
    for (int c = 1; c <= 4; ++c)
        b.image("images", fmt("color_mark_%d.png", c), 48, 48,
                fmt("colour %d marking (stripes, dots, chevrons, ring) on hulls, colour dots and "
                    "score rows",
                    c),
                [c](cairo_t* cr, double w, double h) { paintColourMark(cr, w, h, c); });
}

void addRatingPrompt(Builder& b) {
    const std::string uu = "user_ui/";
    // The five star places run from 104 to 416 on the 520-wide panel, 312 / 4 = 78 apart; the
    // 64-wide stars leave 14 points between them.
    b.image("images", uu + "suggest_bg.png", 520, 340,
            "rating prompt panel; stars at 0.2-0.8 W, 78 apart", paintRatingPanel);
    b.image("images", uu + "star_bg.png", 64, 64, "empty star", star(Rgb{}, false));
    b.image("images", uu + "star.png", 64, 64, "filled star", star(kGold, true));
    b.image("images", uu + "btn_ok.png", 150, 64, "OK button of the rating prompt",
            button(hex(0x3aa845), "OK", 30));
    b.image("images", uu + "btn_no.png", 150, 64, "NO button of the rating prompt",
            button(hex(0xd0402e), "NO", 30));
    b.image("images", uu + "suggest_done.png", 420, 120, "thank-you note before the payout",
            paintThankYouNote);
}

// The folder is empty because "head/" is already in the name, so path and game name are the same.
void addHeads(Builder& b) {
    for (int n = 1; n <= 37; ++n)
        b.image("", fmt("head/head-%d.png", n), 72, 72, "avatar beside a bot's name (half scale)",
                [n](cairo_t* cr, double w, double h) { paintHead(cr, w, h, n); });
}

void addSounds(Builder& b) {
    // One description per body, read as guns[t - 1]; the array and the loop's upper bound must
    // grow together.
    const char* guns[6] = {"field gun",         "light twin gun",         "heavy cannon",
                           "high-velocity gun", "double-tap assault gun", "super-heavy gun"};
    // The role starts from a std::string because + on two literals does not compile, and adding a
    // number to one would only move the pointer.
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
    // The hum repeats end to end, so it must hold whole periods and no fade; a cut period or a
    // fade would be heard at each repeat.
    b.sound("EngineMini_sn.mp3",
            "engine hum, looped while driving: 1 s of whole periods, no fade; LAME info frame for "
            "gapless looping",
            synthEngineLoop);
}

} // namespace

// The order of these calls is the order of manifest.txt and of --list. It does not decide which
// file is made first; that is what each entry's cost is for.
std::vector<Asset> buildManifest() {
    Builder b;
    addTanks(b);
    addField(b);
    addSheets(b);
    addHud(b);
    addUpgradePanel(b);
    addOverlays(b);
    addFrontPage(b);
    addOptions(b);
    addRatingPrompt(b);
    addHeads(b);
    addSounds(b);
    b.font();
    // The explicit move is needed because list is a member of b, not a local variable, and a plain
    // return would copy every entry.
    return std::move(b.list);
}

} // namespace assetgen
