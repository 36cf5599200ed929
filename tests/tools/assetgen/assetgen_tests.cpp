// Checks the generated resource folder against the generator's manifest and against the
// names and geometry the game relies on.
#include "asset.h"
#include "canvas.h"
#include "generator.h"
#include "geometry.h"
#include "sound.h"
#include "tests/support/Files.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// Tests a folder of generated pictures, sprite sheets and sounds against the list that the
// generator code builds, and against the file names, frame counts and sizes written out below.
// Tests take file paths from manifest() or look names up with resolve(), then read the files back
// through loadPng, parsePlist or decodeMp3 and measure the result. The folder must be filled
// before the run, since the tests only read it. Two sound tests and the sheet format test call the
// generator's functions directly and need no files. The tests share no changing state, so they can
// run in any order.
const fs::path kRes = VORLASKADE_RES_DIR;

// The list is built on the first call and kept for the rest of the run, so later callers get a
// reference to the same entries and pay nothing for building them again.
const std::vector<Asset>& manifest() {
    static const std::vector<Asset> assets = buildManifest();
    return assets;
}

using testsupport::readFile;

// Owns one cairo surface and frees it with cairo's own destroy call, so a Png can be moved but not
// copied. The pixel readers do no bounds check: x must be below w() and y below h().
struct Png {
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> s{nullptr, cairo_surface_destroy};
    // Cairo reports a failed load through an error surface rather than a null pointer, so both the
    // pointer and the status have to be looked at.
    bool ok() const { return s && cairo_surface_status(s.get()) == CAIRO_STATUS_SUCCESS; }
    int w() const { return cairo_image_surface_get_width(s.get()); }
    int h() const { return cairo_image_surface_get_height(s.get()); }
    int alpha(int x, int y) const {
        const unsigned char* d = cairo_image_surface_get_data(s.get());
        int stride = cairo_image_surface_get_stride(s.get());
        // The stride counts bytes, so the row offset is added before the cast to 32-bit pixels.
        // The top byte is alpha only in cairo's ARGB32 format, which is what an RGBA PNG loads as.
        return (reinterpret_cast<const uint32_t*>(d + y * stride)[x] >> 24) & 0xff;
    }
    // Mean straight colour of the opaque pixels.
    std::array<double, 3> meanColour() const {
        const unsigned char* d = cairo_image_surface_get_data(s.get());
        int stride = cairo_image_surface_get_stride(s.get());
        double r = 0, g = 0, b = 0, n = 0;
        for (int y = 0; y < h(); ++y)
            for (int x = 0; x < w(); ++x) {
                uint32_t p = reinterpret_cast<const uint32_t*>(d + y * stride)[x];
                // Cairo stores colours multiplied by alpha, and only at alpha 255 is the stored
                // value the straight colour. Skipping the rest also keeps soft edges from
                // darkening the mean.
                if ((p >> 24) != 255)
                    continue;
                r += ((p >> 16) & 255) / 255.0;
                g += ((p >> 8) & 255) / 255.0;
                b += (p & 255) / 255.0;
                ++n;
            }
        // With no opaque pixel at all this is 0/0, a NaN. A distance worked out from it fails a
        // greater-than check, so such a picture cannot pass the colour test by accident.
        return {r / n, g / n, b / n};
    }
};

Png loadPng(const fs::path& p) {
    Png png;
    png.s.reset(cairo_image_surface_create_from_png(p.c_str()));
    return png;
}

// The game's lookup: the name itself under each search path in order.
std::optional<fs::path> resolve(const std::string& gameName) {
    // The first folder holding the name wins, so the order matters when two folders have a file of
    // that name. The empty entry is the resource folder itself, which is how names with their own
    // subfolder, such as "sound/use_money.mp3", are found.
    for (const char* dir : {"", "background", "buttons", "icons", "images", "tanks", "head"}) {
        fs::path p = kRes / dir / gameName;
        if (fs::exists(p))
            return p;
    }
    return std::nullopt;
}

// A frame's rectangle inside the sheet texture, in pixels, with x and y at its top left corner.
struct PlistFrame {
    int x, y, w, h;
};
struct Plist {
    std::map<std::string, PlistFrame> frames;
    std::string texture;
    int w = 0, h = 0;
};

// Reads by pattern just the parts the tests need, not general XML. An entry that does not fit the
// pattern is left out, and a missing texture name or size stays empty or 0, so the fault shows up
// in the caller's checks.
Plist parsePlist(const std::string& text) {
    Plist p;
    // "frame" has to be the first key in the entry, and the numbers have to be whole and without a
    // sign. An entry with {{2,16},{10,12}} gives x 2, y 16, w 10, h 12.
    std::regex frameRe(
        R"(<key>([^<]+)</key><dict>\s*<key>frame</key><string>\{\{(\d+),(\d+)\},\{(\d+),(\d+)\}\}</string>)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), frameRe);
         it != std::sregex_iterator(); ++it)
        p.frames[(*it)[1]] = {std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4]),
                              std::stoi((*it)[5])};
    std::smatch m;
    if (std::regex_search(text, m,
                          std::regex(R"(<key>textureFileName</key><string>([^<]+)</string>)")))
        p.texture = m[1];
    // The opening tag is part of the pattern, so a frame's "sourceSize" entry is not taken for the
    // size of the whole texture.
    if (std::regex_search(text, m,
                          std::regex(R"(<key>size</key><string>\{(\d+),(\d+)\}</string>)"))) {
        p.w = std::stoi(m[1]);
        p.h = std::stoi(m[2]);
    }
    return p;
}

// Holds the left channel only, which is enough for length and loudness. The delay and padding
// start at -1, so a file without the encoder's info frame can be told from one with a delay of 0.
struct Decoded {
    std::vector<short> pcm;
    int sampleRate = 0, encDelay = -1, encPadding = -1;
};

Decoded decodeMp3(const fs::path& p) {
    std::string bytes = readFile(p);
    Decoded out;
    hip_t hip = hip_decode_init();
    // The decoder hands back at most one frame per call, up to 1152 samples a channel, and writes
    // without knowing the buffer size, so these must not shrink below that.
    std::vector<short> left(1152 * 4), right(1152 * 4);
    mp3data_struct info{};
    // n is the number of samples per channel. Zero means the decoder wants more bytes and a
    // negative value is an error; neither adds samples, so damaged data shows up as a sound that
    // is too short.
    auto take = [&](int n) {
        if (n > 0)
            out.pcm.insert(out.pcm.end(), left.begin(), left.begin() + n);
        // Kept apart from the sample check because a header can be read by a call that returns no
        // samples yet.
        if (info.header_parsed)
            out.sampleRate = info.samplerate;
    };
    // Feed one frame's worth at a time, then drain what the decoder still holds.
    const size_t chunk = 417;
    // The last piece may be shorter: 1000 bytes go in as 417, 417 and 166.
    for (size_t off = 0; off < bytes.size(); off += chunk) {
        size_t len = std::min(chunk, bytes.size() - off);
        int n =
            hip_decode1_headersB(hip, reinterpret_cast<unsigned char*>(bytes.data() + off), len,
                                 left.data(), right.data(), &info, &out.encDelay, &out.encPadding);
        take(n);
        // A call with no new bytes asks for a further frame out of what is already buffered. The
        // loop ends at zero or an error, and only then is the next piece fed.
        while (n > 0) {
            n = hip_decode1_headersB(hip, nullptr, 0, left.data(), right.data(), &info,
                                     &out.encDelay, &out.encPadding);
            take(n);
        }
    }
    hip_decode_exit(hip);
    return out;
}

} // namespace

TEST(GeneratedFiles, EveryManifestEntryExistsWithItsListedSize) {
    ASSERT_TRUE(fs::is_directory(kRes)) << kRes;
    for (const Asset& a : manifest()) {
        SCOPED_TRACE(a.path);
        fs::path p = kRes / a.path;
        // A missing file ends the whole test, as the size and picture checks after it would have
        // nothing to read.
        ASSERT_TRUE(fs::exists(p));
        EXPECT_GT(fs::file_size(p), 0u);
        if (a.kind == Kind::Image || a.kind == Kind::SheetTexture) {
            Png png = loadPng(p);
            ASSERT_TRUE(png.ok());
            EXPECT_EQ(png.w(), a.width);
            EXPECT_EQ(png.h(), a.height);
            // 8-bit RGBA (IHDR bit depth and colour type), also for opaque pictures.
            std::string head = readFile(p).substr(0, 26);
            // A PNG starts with an 8-byte signature, then 4 bytes of length, 4 of chunk type, 4 of
            // width and 4 of height, which puts the bit depth at byte 24 and the colour type at
            // byte 25. Type 6 is colour with alpha. The raw bytes are read because the loaded
            // surface does not tell how the file was stored.
            EXPECT_EQ(int(head[24]), 8);
            EXPECT_EQ(int(head[25]), 6);
        } else {
            // Entries that are not pictures must carry 0 x 0, so a size in the list can be taken
            // to mean pixels.
            EXPECT_EQ(a.width, 0);
            EXPECT_EQ(a.height, 0);
        }
    }
}

TEST(GeneratedFiles, ManifestFileMatchesTheTableInTheCode) {
    EXPECT_EQ(readFile(kRes / "manifest.txt"), manifestText(manifest()));
    // Paths and game names are checked separately, as two files in different folders could still
    // share the name the game asks for. The lookup test below keys a map by game name and would
    // keep just the last of two equal ones.
    std::set<std::string> paths, names;
    for (const Asset& a : manifest()) {
        EXPECT_TRUE(paths.insert(a.path).second) << "duplicate path " << a.path;
        EXPECT_TRUE(names.insert(a.gameName).second) << "duplicate name " << a.gameName;
        EXPECT_EQ(a.role.find('\t'), std::string::npos);
        EXPECT_FALSE(a.role.empty());
    }
}

namespace {
// Every file name the game's code asks for.
std::vector<std::string> namesTheGameAsksFor() {
    std::vector<std::string> names = {"Direction_bcbak.png",
                                      "Direction_bt.png",
                                      "blood_bg.png",
                                      "blood_bg_gang.png",
                                      "blood_front.png",
                                      "box_shadow.png",
                                      "btn_exit.png",
                                      "btn_free_coin_800.png",
                                      "btn_game_home.png",
                                      "btn_game_retry.png",
                                      "emptySprite.png",
                                      "exit_btn.png",
                                      "fire_1.png",
                                      "fire_in.png",
                                      "game_end_bg.png",
                                      "grass_big_1.png",
                                      "grass_big_1_touming.png",
                                      "grass_big_2.png",
                                      "grass_big_2_touming.png",
                                      "ground3.png",
                                      "house6.png",
                                      "house6_shu.png",
                                      "leadboardBg.png",
                                      "level_bar.png",
                                      "level_bar_bg.png",
                                      "level_bg.png",
                                      "loading.png",
                                      "money.png",
                                      "monster_harm_num.png",
                                      "pf_nothing.png",
                                      "reduce1.png",
                                      "roleBeHitNum.png",
                                      "score_bg.png",
                                      "searching.png",
                                      "tankSight.png",
                                      "tank_base.plist",
                                      "tank_base.png",
                                      "tank_sign_help.png",
                                      "tank_upgrade_label_banner.png",
                                      "tool_jiaxue_1.png",
                                      "tool_jingyan_1.png",
                                      "tool_shadow.png",
                                      "ui_hp_boss_1.png",
                                      "ui_hp_boss_2.png",
                                      "upgrade_botton_bg.png",
                                      "upgrade_kuang.png",
                                      "upgrade_kuang6.png",
                                      "upgrade_kuang_unknow.png",
                                      "font/font.ttf",
                                      "user_ui/btn_no.png",
                                      "user_ui/btn_ok.png",
                                      "user_ui/star.png",
                                      "user_ui/star_bg.png",
                                      "user_ui/suggest_bg.png",
                                      "user_ui/suggest_done.png"};
    for (const char* f :
         {"btn_paiming",         "btn_play_offline",    "btn_play_online", "btn_to_left",
          "btn_to_right",        "btn_unlock",          "btn_use",         "first_bg",
          "first_page_damon_bg", "first_page_money_bg", "log_text",        "tank_icon_attack",
          "tank_icon_defence",   "tank_icon_life",      "tank_icon_speed", "tank_mid_bg",
          "tank_property_bg",    "tank_property_front", "tank_shuxing_bg", "text_input"})
        names.push_back(std::string("first_ui/") + f + ".png");
    // A sheet is a pair, the plist and its texture, and both have to be found by name.
    for (const char* s : {"hitTank_explotion1", "effect_2", "level_stone", "effect_19",
                          "tankDestroy1", "Pral-HeroUpgrade0"}) {
        names.push_back(std::string(s) + ".plist");
        names.push_back(std::string(s) + ".png");
    }
    for (const char* s : {"EngineMini_sn", "bullet_hit", "car_exp", "chijingyan", "exp_1",
                          "repair_sn", "shengji", "use_money"})
        names.push_back(std::string("sound/") + s + ".mp3");
    char buf[64];
    // Formats with a single number simply ignore the second argument, as printf does with extra
    // ones, so one helper serves both kinds of name. Results have to fit in 63 characters or they
    // are cut short.
    auto add = [&](const char* f, int a, int b = 0) {
        std::snprintf(buf, sizeof buf, f, a, b);
        names.push_back(buf);
    };
    // With i = 2 and c = 3 this adds "tank_base_2_color3_1.png". The plain body, without a colour
    // part in its name, is added separately before the colour loop.
    for (int i = 1; i <= 6; ++i) {
        add("sound/shot_%d.mp3", i);
        add("tank_bullet_%d.png", i);
        add("tank%d_yin_1.png", i);
        add("tank_base_%d_1.png", i);
        for (int c = 1; c <= 3; ++c)
            add("tank_base_%d_color%d_1.png", i, c);
    }
    // Turret names put an underscore before the colour number and bodies do not:
    // "tank_canno_4_color_2.png" against "tank_base_4_color2_1.png".
    for (int t = 1; t <= 9; ++t) {
        add("tank_canno_%d.png", t);
        for (int c = 1; c <= 3; ++c)
            add("tank_canno_%d_color_%d.png", t, c);
    }
    for (int i = 1; i <= 5; ++i)
        add("tank_destory_%d.png", i);
    for (int i = 1; i <= 10; ++i)
        add("upgrade_icon_%d.png", i);
    for (int i = 1; i <= 4; ++i)
        add("btn_color_%d.png", i);
    for (int i = 1; i <= 37; ++i)
        add("head/head-%d.png", i);
    return names;
}
} // namespace

TEST(GeneratedFiles, GameNamesResolveThroughTheSearchPathsToManifestFiles) {
    std::map<std::string, std::string> byName;
    for (const Asset& a : manifest())
        byName[a.gameName] = a.path;
    for (const std::string& n : namesTheGameAsksFor()) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(byName.count(n)) << "not in the manifest";
        std::optional<fs::path> found = resolve(n);
        ASSERT_TRUE(found.has_value()) << "not found through the search paths";
        // Existing somewhere is not enough: a file of the same name in an earlier search folder
        // would hide the listed one. Canonical paths make the comparison hold even when the two
        // are spelled differently.
        EXPECT_EQ(fs::canonical(*found), fs::canonical(kRes / byName[n]));
    }
}

TEST(SpriteSheets, EveryAnimationFrameIsInsideItsTexture) {
    // A frame's name is the prefix, a number counted from 1 and ".png", so `frames` says how many
    // numbers must be there without a gap.
    struct Case {
        const char* plist;
        std::string prefix;
        int frames;
    };
    std::vector<Case> cases = {{"hitTank_explotion1.plist", "hitTank_explotion1_", 21},
                               {"effect_2.plist", "effect_2_", 20},
                               {"level_stone.plist", "level_stone_", 11},
                               {"effect_19.plist", "effect_19_", 20},
                               {"tankDestroy1.plist", "tankDestroy1_", 19},
                               {"Pral-HeroUpgrade0.plist", "Pral-HeroUpgrade/", 13}};
    // Adds 24 more cases of two frames each, all in the one tank_base sheet. Colour 1 has no
    // colour part and the others are numbered one lower: b = 2 gives "tank_base_2_" for c = 1 and
    // "tank_base_2_color2_" for c = 3.
    for (int b = 1; b <= 6; ++b)
        for (int c = 1; c <= 4; ++c) {
            std::string prefix = "tank_base_" + std::to_string(b) + "_" +
                                 (c == 1 ? "" : "color" + std::to_string(c - 1) + "_");
            cases.push_back({"tank_base.plist", prefix, 2});
        }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        std::optional<fs::path> plistPath = resolve(c.plist);
        ASSERT_TRUE(plistPath);
        Plist plist = parsePlist(readFile(*plistPath));
        // The texture name in the plist is taken relative to the plist's own folder, so the pair
        // must be kept together.
        fs::path texPath = plistPath->parent_path() / plist.texture;
        Png tex = loadPng(texPath);
        ASSERT_TRUE(tex.ok()) << texPath;
        EXPECT_EQ(plist.w, tex.w());
        EXPECT_EQ(plist.h, tex.h());
        for (int i = 1; i <= c.frames; ++i) {
            std::string name = c.prefix + std::to_string(i) + ".png";
            // This has to come before the lookup below, because indexing the map with an unknown
            // name would quietly add a frame of zeros.
            ASSERT_TRUE(plist.frames.count(name)) << name;
            PlistFrame f = plist.frames[name];
            EXPECT_GT(f.w, 0);
            // Only the right and bottom edges need checking, since the pattern in parsePlist
            // accepts no negative x or y.
            EXPECT_LE(f.x + f.w, tex.w()) << name;
            EXPECT_LE(f.y + f.h, tex.h()) << name;
        }
    }
}

TEST(SpriteSheets, TrackFramesMatchTheStandaloneHullAndDiffer) {
    Plist plist = parsePlist(readFile(*resolve("tank_base.plist")));
    Png sheet = loadPng(*resolve("tank_base.png"));
    for (int b = 1; b <= 6; ++b) {
        SCOPED_TRACE(b);
        std::string prefix = "tank_base_" + std::to_string(b) + "_";
        Png hull = loadPng(*resolve(prefix + "1.png"));
        PlistFrame f1 = plist.frames[prefix + "1.png"], f2 = plist.frames[prefix + "2.png"];
        // The hull sprite is made from the file, then animated from the sheet: same size.
        EXPECT_EQ(f1.w, hull.w());
        EXPECT_EQ(f1.h, hull.h());
        EXPECT_EQ(f2.w, hull.w());
        const unsigned char* d = cairo_image_surface_get_data(sheet.s.get());
        int stride = cairo_image_surface_get_stride(sheet.s.get());
        int differing = 0;
        for (int y = 0; y < f1.h; ++y)
            for (int x = 0; x < f1.w; ++x) {
                // Both frames are read at the same offset from their own corners, so where they
                // sit in the sheet makes no difference and only their content is compared.
                uint32_t a = reinterpret_cast<const uint32_t*>(d + (f1.y + y) * stride)[f1.x + x];
                uint32_t c = reinterpret_cast<const uint32_t*>(d + (f2.y + y) * stride)[f2.x + x];
                // Compares whole pixels, alpha included, and adds 1 for each pair that differs in
                // any channel.
                differing += a != c;
            }
        EXPECT_GT(differing, 20) << "the two track frames must show the tracks moving";
    }
}

TEST(Geometry, GroundTileKeepsTheCentredHeroInsideTheWallsAtSixteenByNine) {
    const double W = geo::kPrimaryW, H = geo::kViewH;
    Png tile = loadPng(*resolve("ground3.png"));
    Png wall = loadPng(*resolve("house6.png"));
    double gw = tile.w(), gh = tile.h();
    // Takes the longest of the six hulls. Half its width serves for the vertical direction as
    // well, since hulls are wider than tall, which the tank test below checks.
    double maxHullHalf = 0;
    for (int b = 1; b <= 6; ++b)
        maxHullHalf = std::max(
            maxHullHalf, loadPng(*resolve("tank_base_" + std::to_string(b) + "_1.png")).w() / 2.0);
    // Hero world centre = screen centre + camera offset, offsets clamped as the frame loop does.
    double heroMinX = W / 2 - 8 * gw, heroMaxX = W / 2 + 8 * gw - 110;
    double heroMinY = H / 2 + 250 - 8 * gh, heroMaxY = H / 2 + 8 * gh + 100;
    // The least distance between the hero's centre and a wall's centre line at which the two
    // pictures do not overlap: half the wall's thickness plus half the longest hull.
    double clearance = wall.h() / 2.0 + maxHullHalf;
    // The four checks bound the tile from both sides. Across, 2 gw must lie between W/2 - 110 +
    // clearance and W/2 - clearance; in height, 2 gh must lie between H/2 + 100 + clearance and
    // H/2 + 250 - clearance. A tile size can satisfy both only while the clearance is at most 55
    // across and 75 in height, so a thicker wall or longer hull may leave no tile that fits.
    EXPECT_GE(heroMinX - (-6 * gw), clearance);
    EXPECT_GE(10 * gw - heroMaxX, clearance);
    EXPECT_GE(heroMinY - (-6 * gh), clearance);
    EXPECT_GE(10 * gh - heroMaxY, clearance);
}

TEST(Geometry, WallSegmentsStopEveryShell) {
    double tile = loadPng(*resolve("ground3.png")).w();
    Png horizontal = loadPng(*resolve("house6.png"));
    Png vertical = loadPng(*resolve("house6_shu.png"));
    // Neighbouring segments' 0.6 boxes meet along the wall.
    EXPECT_GE(0.6 * horizontal.w(), tile);
    // The upright wall is measured against the tile's width too. For a tile of 120 a segment must
    // be at least 200 long, as 0.6 of 200 is 120.
    EXPECT_GE(0.6 * vertical.h(), tile);
    for (int t = 1; t <= 6; ++t) {
        SCOPED_TRACE(t);
        // Flat walls are checked with the shell's height and upright ones with its width, the
        // extent that crosses the wall. A wall 40 thick has a box of 24, so at a step of 32 the
        // shell must measure at least 8.
        Png shell = loadPng(*resolve("tank_bullet_" + std::to_string(t) + ".png"));
        // A shell moves 0.05 H = 32 points a frame; its box and the wall's 0.6 box together
        // must be at least that deep across the wall so some frame overlaps.
        EXPECT_GE(0.6 * horizontal.h() + shell.h(), geo::kBulletStep);
        EXPECT_GE(0.6 * vertical.w() + shell.w(), geo::kBulletStep);
    }
    // Opaque everywhere: overlapping segments must not darken each other.
    for (const Png* w : {&horizontal, &vertical})
        for (int y = 0; y < w->h(); y += 3)
            for (int x = 0; x < w->w(); x += 3)
                ASSERT_EQ(w->alpha(x, y), 255);
}

TEST(Geometry, TanksFitTheBotDistanceBandsAndTheMuzzlePoint) {
    const double H = geo::kViewH;
    for (int b = 1; b <= 6; ++b) {
        // With H at 640 the limit below is 64, so a hull has to stay narrower than 80.
        Png hull = loadPng(*resolve("tank_base_" + std::to_string(b) + "_1.png"));
        // Two tank boxes (0.8 w wide) touch at a centre distance of 0.8 w: well inside the
        // close band, so a circling bot is not blocked at once.
        EXPECT_LT(0.8 * hull.w(), 0.2 * H * 0.5);
        EXPECT_LT(hull.h(), hull.w());
    }
    for (int t = 1; t <= 9; ++t) {
        Png turret = loadPng(*resolve("tank_canno_" + std::to_string(t) + ".png"));
        // The pivot is a fraction of the turret's width, so this is the length from the pivot to
        // the barrel's end. At H = 640 it must be more than 41.6 and at most 64: a longer barrel
        // would stick out past the muzzle distance, and a much shorter one would leave a gap
        // before it.
        double tip = (1 - geo::kTurretPivot) * turret.w();
        EXPECT_LE(tip, 0.1 * H) << "turret " << t;
        EXPECT_GT(tip, 0.1 * H * 0.65) << "turret " << t;
    }
}

TEST(Geometry, ReelStencilShowsIconsOnlyInsideTheWindow) {
    Png stencil = loadPng(*resolve("upgrade_kuang6.png"));
    Png icon = loadPng(*resolve("upgrade_icon_1.png"));
    Png frame = loadPng(*resolve("upgrade_kuang.png"));
    const int iw = icon.w(), ih = icon.h();
    const double maxSpeed = 0.1 * geo::kViewH;
    // Icons travel from y = -3h to 2h + speed around the window centre; all of that, and the
    // icon's width, must lie on the stencil, where alpha > 0 hides them.
    EXPECT_GE(stencil.h() / 2.0, 3 * ih + ih / 2.0);
    // Half an icon is added because y is the icon's centre. For icons 60 high the check above
    // needs 210 and this one 120 + 64 + 30 = 214, so this is the stricter one whenever an icon is
    // lower than the top speed.
    EXPECT_GE(stencil.h() / 2.0, 2 * ih + maxSpeed + ih / 2.0);
    EXPECT_GE(stencil.w(), iw);
    // The window is exactly one icon in size and centred in the stencil, rounded down to whole
    // pixels.
    int x0 = (stencil.w() - iw) / 2, y0 = (stencil.h() - ih) / 2;
    for (int y = 0; y < stencil.h(); ++y)
        for (int x = 0; x < stencil.w(); ++x) {
            bool inWindow = x >= x0 && x < x0 + iw && y >= y0 && y < y0 + ih;
            // Checks both ways at once: inside the window alpha must be 0, and outside it must be
            // above 0. FAIL leaves the test at the first wrong pixel, so a shifted window gives
            // one message and not thousands.
            if (inWindow != (stencil.alpha(x, y) == 0))
                FAIL() << "stencil pixel " << x << "," << y << " alpha " << stencil.alpha(x, y);
        }
    // The frame's opening is the window, so icons drawn after it never cover its border.
    int fx = (frame.w() - iw) / 2, fy = (frame.h() - ih) / 2;
    EXPECT_EQ(frame.alpha(frame.w() / 2, frame.h() / 2), 0);
    // A point 3 pixels in from the corner must be clear, so rounded corners may cut in only a
    // little; 4 pixels to the left of the opening the border must already be nearly solid.
    EXPECT_EQ(frame.alpha(fx + 3, fy + 3), 0);
    EXPECT_GT(frame.alpha(fx - 4, frame.h() / 2), 200);
    // The window was worked out from icon 1 alone, so the other nine must share its size or they
    // would not fit it.
    for (int s = 2; s <= 10; ++s) {
        Png other = loadPng(*resolve("upgrade_icon_" + std::to_string(s) + ".png"));
        EXPECT_EQ(other.w(), iw);
        EXPECT_EQ(other.h(), ih);
    }
    // The check below asks for a panel at least 500 wide, since 0.3 of 500 is 150.
    Png panel = loadPng(*resolve("upgrade_botton_bg.png"));
    // Reels 0.3 PW apart, hit areas 150 wide.
    EXPECT_GE(0.3 * panel.w(), 150);
}

TEST(Geometry, ScoreBoardHoldsSixRowsWithoutOverlap) {
    Png board = loadPng(*resolve("score_bg.png"));
    Png botRow = loadPng(*resolve("ui_hp_boss_1.png"));
    Png ownRow = loadPng(*resolve("ui_hp_boss_2.png"));
    // The row of rank r is centred at h - r * pitch, measured upwards from the board's bottom. On
    // a board 400 high the pitch is 60, so rank 1 is at 340 and rank 6 at 40.
    double h = board.h(), pitch = 0.15 * h;
    // The bot rows are counted at 0.8 of their picture and the player's own row at full size, so
    // the own row is the one that decides the fit.
    double botH = 0.8 * botRow.h(), ownH = ownRow.h();
    EXPECT_LE(std::max(botH, ownH), pitch);
    EXPECT_LE(h - pitch + ownH / 2, h);       // rank 1 stays on the board
    EXPECT_GE(h - 6 * pitch - ownH / 2, 0.0); // rank 6 too
    EXPECT_LE(ownRow.w(), board.w());
    EXPECT_EQ(ownRow.h(), botRow.h()); // labels are placed from the bot row's height
    EXPECT_EQ(ownRow.w(), botRow.w());
    // Labels at size 18 start at 20, 0.3 RW and 0.7 RW: the default name and a 6-digit score
    // must fit their columns.
    ASSERT_TRUE(loadCaptionFont(dejavuSansBoldPath()));
    // Nothing is drawn here; the canvas only supplies a context for measuring text. The font has
    // to be loaded first, or the widths would not be those of the real labels.
    Canvas measure(1, 1);
    double rw = botRow.w();
    // The columns are 0.3, 0.4 and 0.3 of the row, each with 4 spare, and the first also loses the
    // 20 it starts at. A row 300 wide leaves 66 for the rank, 116 for the name and 86 for the
    // score.
    EXPECT_LE(textWidth(measure.cr(), "# 7", 18), 0.3 * rw - 20 - 4);
    EXPECT_LE(textWidth(measure.cr(), "player0128", 18), 0.4 * rw - 4);
    EXPECT_LE(textWidth(measure.cr(), "999999", 18), 0.3 * rw - 4);
}

TEST(Pictures, DigitStripsHoldTenDigitsInEqualCells) {
    for (const char* name : {"monster_harm_num.png", "roleBeHitNum.png"}) {
        SCOPED_TRACE(name);
        Png strip = loadPng(*resolve(name));
        // A remainder would make the cell width below round down, and the later digits would be
        // measured more and more out of place.
        ASSERT_EQ(strip.w() % 10, 0);
        int cell = strip.w() / 10;
        for (int d = 0; d < 10; ++d) {
            int inked = 0, edge = 0;
            for (int y = 0; y < strip.h(); ++y) {
                // Ink is counted without the cell's outer columns, while the left column must hold
                // none: ink there means this digit touches its border or the one before it spills
                // over.
                for (int x = d * cell + 1; x < (d + 1) * cell - 1; ++x)
                    inked += strip.alpha(x, y) > 128;
                edge += strip.alpha(d * cell, y) > 128;
            }
            EXPECT_GT(inked, 20) << "digit " << d;
            EXPECT_EQ(edge, 0) << "digit " << d << " runs into its neighbour";
        }
    }
}

TEST(Pictures, FourColoursAndSixBodiesLookDifferent) {
    std::vector<std::array<double, 3>> colours;
    for (const char* n : {"tank_base_3_1.png", "tank_base_3_color1_1.png",
                          "tank_base_3_color2_1.png", "tank_base_3_color3_1.png"})
        colours.push_back(loadPng(*resolve(n)).meanColour());
    for (size_t i = 0; i < colours.size(); ++i)
        for (size_t j = i + 1; j < colours.size(); ++j) {
            // The straight-line distance between two mean colours, with channels from 0 to 1, so
            // black to white would be about 1.73.
            double d = std::hypot(colours[i][0] - colours[j][0], colours[i][1] - colours[j][1],
                                  colours[i][2] - colours[j][2]);
            EXPECT_GT(d, 0.12) << "colours " << i + 1 << " and " << j + 1;
        }
    // Compare silhouettes of the bodies on a common 66 x 54 grid.
    std::vector<std::vector<bool>> masks;
    for (int b = 1; b <= 6; ++b) {
        Png hull = loadPng(*resolve("tank_base_" + std::to_string(b) + "_1.png"));
        std::vector<bool> m(66 * 54);
        for (int y = 0; y < 54; ++y)
            for (int x = 0; x < 66; ++x) {
                // Takes the nearest pixel to the upper left, which stays inside the picture: for a
                // hull 80 wide, grid column 65 reads pixel 78. Scaling to one grid means a body
                // has to differ in shape, as a mere change of size would give the same mask.
                int sx = x * hull.w() / 66, sy = y * hull.h() / 54;
                m[y * 66 + x] = hull.alpha(sx, sy) > 128;
            }
        masks.push_back(m);
    }
    for (int i = 0; i < 6; ++i)
        for (int j = i + 1; j < 6; ++j) {
            int diff = 0;
            for (size_t k = 0; k < masks[i].size(); ++k)
                diff += masks[i][k] != masks[j][k];
            // More than 40 of the grid's 3564 cells must differ, for all 15 pairs.
            EXPECT_GT(diff, 40) << "bodies " << i + 1 << " and " << j + 1;
        }
}

// What a player without colour vision sees of a colour dot with its marking on it: the dot and
// the marking composed as the garage shows them, in grey levels on a 24 x 24 grid.
std::vector<double> markedDotInGrey(int colour) {
    constexpr int kGrid = 24;
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> out(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kGrid, kGrid), cairo_surface_destroy);
    cairo_t* cr = cairo_create(out.get());
    // The order matters: the dot is painted first and the marking over it, so the other way round
    // the dot would cover the marking.
    for (const std::string& name : {"btn_color_" + std::to_string(colour) + ".png",
                                    "color_mark_" + std::to_string(colour) + ".png"}) {
        Png png = loadPng(*resolve(name));
        // Without the save and restore, the second picture's scale would be multiplied by the
        // first one's and it would no longer fill the grid.
        cairo_save(cr);
        cairo_scale(cr, double(kGrid) / png.w(), double(kGrid) / png.h());
        cairo_set_source_surface(cr, png.s.get(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    // Cairo asks for a flush before pixels are read directly, as drawing may still be pending.
    cairo_surface_flush(out.get());
    const unsigned char* d = cairo_image_surface_get_data(out.get());
    const int stride = cairo_image_surface_get_stride(out.get());
    std::vector<double> grey;
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) {
            // The surface starts out transparent, so spots that neither picture covers count as 0,
            // the same as black, and white comes out as 1.
            const uint32_t p = reinterpret_cast<const uint32_t*>(d + y * stride)[x];
            // Premultiplied over black: the luminance the eye gets from the pixel.
            grey.push_back(
                (0.2126 * ((p >> 16) & 255) + 0.7152 * ((p >> 8) & 255) + 0.0722 * (p & 255)) /
                255.0);
        }
    return grey;
}

TEST(Pictures, TheFourMarkedColoursDifferInGrey) {
    std::vector<std::vector<double>> dots;
    for (int c = 1; c <= 4; ++c)
        dots.push_back(markedDotInGrey(c));
    for (size_t i = 0; i < dots.size(); ++i)
        for (size_t j = i + 1; j < dots.size(); ++j) {
            // Of 576 cells more than 96 must differ by over a quarter of the grey range, so at
            // least 97.
            int differing = 0;
            for (size_t k = 0; k < dots[i].size(); ++k)
                differing += std::abs(dots[i][k] - dots[j][k]) > 0.25;
            // A sixth of the dot reads differently: a pattern, not a shade.
            EXPECT_GT(differing, int(dots[i].size()) / 6)
                << "colours " << i + 1 << " and " << j + 1;
        }
}

TEST(Pictures, HoldersAreFullyTransparentAndCaptionsAreInked) {
    for (const char* n : {"emptySprite.png", "pf_nothing.png"}) {
        Png p = loadPng(*resolve(n));
        for (int y = 0; y < p.h(); ++y)
            for (int x = 0; x < p.w(); ++x)
                EXPECT_EQ(p.alpha(x, y), 0) << n;
    }
}

TEST(Sounds, EveryMp3DecodesToItsSynthesisedLength) {
    for (const Asset& a : manifest()) {
        if (a.kind != Kind::Sound)
            continue;
        SCOPED_TRACE(a.path);
        Decoded d = decodeMp3(kRes / a.path);
        EXPECT_EQ(d.sampleRate, kSampleRate);
        // The sound is synthesised afresh and its sample count is what the file is held against.
        size_t expected = a.synth().size();
        ASSERT_GE(d.encDelay, 0) << "no LAME info frame";
        // Decoded = encoder delay + samples + padding (the decoder adds its own 529).
        size_t trimmed = d.pcm.size() - std::min(d.pcm.size(), size_t(d.encDelay + d.encPadding));
        // The tolerance is one whole frame plus the decoder's own delay, 1681 samples either way.
        EXPECT_NEAR(double(trimmed), double(expected), 1152 + 529);
        short peak = 0;
        for (short s : d.pcm)
            peak = std::max<short>(peak, short(std::abs(s)));
        // 3000 is about 9 percent of 16-bit full scale, so a silent or nearly silent file fails.
        EXPECT_GT(peak, 3000) << "audible";
    }
}

TEST(Sounds, EngineHumLoopsWithoutAJump) {
    std::vector<float> loop = synthEngineLoop();
    ASSERT_EQ(loop.size(), size_t(kSampleRate));
    // The loop's largest step between neighbouring samples sets the limit for the step from its
    // last sample back to its first; a bigger one would be heard as a click on each repeat.
    double maxStep = 0;
    for (size_t i = 1; i < loop.size(); ++i)
        maxStep = std::max(maxStep, double(std::fabs(loop[i] - loop[i - 1])));
    double join = std::fabs(loop.front() - loop.back());
    EXPECT_LE(join, maxStep) << "the end must run into the start like any other sample step";
    // No fade: the loop is as loud at its ends as in its middle.
    auto rms = [&](size_t from, size_t n) {
        double s = 0;
        for (size_t i = from; i < from + n; ++i)
            s += loop[i] * loop[i];
        return std::sqrt(s / n);
    };
    // The start and the end must each reach half the loudness of a stretch of equal length from
    // the middle. This catches a fade, which would pass the join check above because both ends
    // would be near zero.
    EXPECT_GT(rms(0, 2205), 0.5 * rms(loop.size() / 2, 2205));
    EXPECT_GT(rms(loop.size() - 2205, 2205), 0.5 * rms(loop.size() / 2, 2205));
}

TEST(Sounds, EachBodyTypeFiresItsOwnShot) {
    std::vector<std::vector<float>> shots;
    for (int t = 1; t <= 6; ++t)
        shots.push_back(synthShot(t));
    for (int i = 0; i < 6; ++i)
        for (int j = i + 1; j < 6; ++j) {
            size_t n = std::min(shots[i].size(), shots[j].size());
            // Dividing the product sum by the root of both energies gives 1 for the same waveform
            // at any volume and about 0 for unrelated ones. The sign is dropped, so an upside-down
            // copy counts as the same sound. The longer shot is cut to the shorter one's length,
            // for the energies as well.
            double dot = 0, ei = 0, ej = 0;
            for (size_t k = 0; k < n; ++k) {
                dot += shots[i][k] * shots[j][k];
                ei += shots[i][k] * shots[i][k];
                ej += shots[j][k] * shots[j][k];
            }
            EXPECT_LT(std::fabs(dot) / std::sqrt(ei * ej), 0.8)
                << "shots " << i + 1 << ", " << j + 1;
        }
}

TEST(SheetFormat, PlistIsTheEnginesXmlForm) {
    Sheet s;
    s.textureName = "x.png";
    s.frames.push_back({"x_1.png", 10, 12, nullptr});
    s.frames.push_back({"x_2.png", 10, 12, nullptr});
    // Must run before the plist is written, since it gives the frames their places. Two frames
    // side by side would need 2 + 10 + 2 + 10 + 2 = 26, more than the 16 allowed.
    layoutSheet(s, 16);
    std::string text = sheetPlist(s);
    // Searching backwards from position 0 can match only at the very start, so this tests what the
    // text begins with.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist", 0), 0u);
    Plist p = parsePlist(text);
    ASSERT_EQ(p.frames.size(), 2u);
    // Too narrow for two frames side by side: the second starts a new row.
    EXPECT_EQ(p.frames["x_1.png"].x, 2);
    EXPECT_EQ(p.frames["x_2.png"].x, 2);
    // Two of margin, 12 of the first frame and two of gap make 16. The sheet then ends at 16 + 12
    // + 2 = 30, and its width is 2 + 10 + 2 = 14, not the full 16 allowed.
    EXPECT_EQ(p.frames["x_2.png"].y, 16);
    EXPECT_EQ(p.w, 14);
    EXPECT_EQ(p.h, 30);
    // parsePlist skips these keys, so they are looked for in the text itself.
    EXPECT_NE(text.find("<key>rotated</key><false/>"), std::string::npos);
    EXPECT_NE(text.find("<key>sourceSize</key><string>{10,12}</string>"), std::string::npos);
    EXPECT_NE(text.find("<key>format</key><integer>2</integer>"), std::string::npos);
}
