// Sizes that the game's rules depend on. Each one is worked out from the battle's geometry;
// the reasoning sits beside the number and is repeated in the manifest's role column.
#pragma once

namespace assetgen::geo {

// The battle is laid out for a 640-point-high view; 1138 x 640 is the 16:9 phone.
constexpr int kViewH = 640;
constexpr int kPrimaryW = 1138;

// Ground tile. The hero is pinned to the screen centre (W/2, 320) and the camera offsets are
// clamped to [-8 gw, 8 gw - 110] x [250 - 8 gh, 8 gh + 100], so the hero's world centre ranges
// over [W/2 - 8 gw, W/2 + 8 gw - 110] x [570 - 8 gh, 420 + 8 gh]; the walls run along the tile
// centres -6 gw, 10 gw, -6 gh, 10 gh. Inside on every side means W/2 - 110 < 2 gw < W/2 and
// 210 < gh < 285. At W = 1138 a 256 tile leaves the hero's centre 57 (left), 53 (right),
// 58 (bottom) and 92 (top) points inside the wall lines; the narrowest, 53, still holds half a
// wall (20) plus half the longest hull (33), so an unturned hull never reaches the wall's face.
// (The same tile lets the hero cross the left wall at 4:3, W = 854: no tile fits both.)
constexpr int kTile = 256;

// Wall segments sit one per tile along each wall line. Bullets test 0.6 of a segment's size,
// so neighbouring boxes meet only if 0.6 L >= 256: L = 428 gives 256.8 (0.8 of overlap).
// Across the wall a bullet moves 32 points a frame (0.05 H) and its box is its unrotated image,
// at least 20 x 10; it cannot skip the wall when 0.6 T + 10 >= 32, so T = 40 (24 + 10 = 34).
constexpr int kWallLength = 428;
constexpr int kWallThickness = 40;
constexpr int kBulletStep = 32;
constexpr int kMinBulletW = 18;
constexpr int kMinBulletH = 10;

// Hulls point right (rotation 0 heads along +x); lengths 58 to 66. Against the bot bands of the
// behaviour (close < 128, hold 128..160, middle to 320, far beyond; 0.2/0.25/0.5 H): two tank
// boxes (0.8 w x 0.6 w) overlap only within about 51 x 38 points, so a bot circling in the close
// band (< 128) has room to circle before its box blocks it, and a holding bot waits two to
// two and a half hull lengths away. The muzzle point 0.1 H = 64 ahead of the hull centre lies
// just past every barrel tip (0.65 of a turret's width <= 60), so shells leave from the barrel.
struct HullSize {
    int w, h;
};
constexpr HullSize kHull[6] = {{58, 44}, {60, 46}, {62, 48}, {64, 50}, {64, 52}, {66, 54}};
struct TurretSize {
    int w, h;
};
constexpr TurretSize kTurret[9] = {{72, 36}, {72, 40}, {84, 38}, {68, 42}, {84, 42},
                                   {86, 44}, {80, 44}, {90, 40}, {92, 46}};
constexpr double kTurretPivot = 0.35;
struct BulletSize {
    int w, h;
};
constexpr BulletSize kBullet[6] = {{22, 12}, {18, 10}, {26, 12}, {24, 12}, {26, 14}, {30, 14}};

// Upgrade reels. An icon is h = 96 high; a reel's icons travel between y = -3h (the third icon's
// start) and 2h + 64 (the wrap test at the fastest speed, 0.1 H), so their edges sweep
// [-336, 304] around the window. The stencil is inverted with alpha threshold 0: every pixel of
// it with alpha above 0 hides the reel, pixels outside the stencil image show it. So the stencil
// is opaque over 136 x 680 (covering that sweep and the icons' width 112) except a hole of
// exactly the icon's size, 112 x 96, where alpha is 0: an icon shows only there. The frame's
// opening equals the hole, so reels 2 and 3, drawn after the frames, never paint over a frame.
// Reels sit 0.3 PW apart; the icon hit area is 150 x 100, so PW = 500 keeps hit areas apart,
// and a 500-wide panel centred at W/2 clears both joystick bases (radius 90 at 0.2 W, 0.8 W) at
// W = 1138.
constexpr int kIconW = 112;
constexpr int kIconH = 96;
constexpr int kReelFrameW = 136;
constexpr int kReelFrameH = 120;
constexpr int kStencilW = 136;
constexpr int kStencilH = 680;
constexpr int kUpgradePanelW = 500;
constexpr int kUpgradePanelH = 176;

// Score board. Rows sit at h - 0.15 h x rank, rank 1 to 6 (7 for one frame), so row pitch is
// 0.15 h. Bot rows are "ui_hp_boss_1.png" at scale 0.8, the hero's "ui_hp_boss_2.png" at 1.0,
// whose labels keep positions computed from the first image: both are 260 x 40, so the labels
// stay centred in the hero's row. A 40-high row needs a pitch of at least 40: h = 270 gives 40.5;
// rank 1's top (229.5 + 20) stays under the board's top and rank 6's bottom (27 - 20) above its
// bottom. Labels sit at 20, 0.3 RW and 0.7 RW: with RW = 300 a name at size 18
// (the default "player0128", 10 letters, is about 110 points) fits between 90 and 210, a
// 6-digit score (the leaderboard's) after 210. Board width 320 holds the 300 row.
constexpr int kBoardW = 320;
constexpr int kBoardH = 270;
constexpr int kRowW = 300;
constexpr int kRowH = 40;

// Full-screen pictures whose children are placed at fractions of the visible size in the
// picture's own coordinates (the loading overlay's spinner at (W/2, H/2), the result panel's
// buttons at 0.39 W and 0.61 W): they line up only when the picture is as big as the view,
// so they are made for the 16:9 view.
constexpr int kScreenW = kPrimaryW;
constexpr int kScreenH = kViewH;

// Leaderboard panel: ten rows at 0.88 ph - 0.08 ph (i - 1), scaled 1.1 (44 high), and the
// player's row at 0.08 ph scaled 1.2 (48 high): ph = 600 gives a pitch of 48.
constexpr int kLeaderW = 420;
constexpr int kLeaderH = 600;

// Garage stage: property rows are centred at sw/2 + rw and must end inside the stage, so
// rw <= sw / 3; four rows at k = 1.6 .. -1.7 row heights need sh >= 4.4 rh.
constexpr int kStageW = 760;
constexpr int kStageH = 240;
constexpr int kPropRowW = 240;
constexpr int kPropRowH = 50;

// Options panel: a 62-high title band, then seven rows 62 apart (56 high) and a margin; the
// panel fits inside the 640-point height with room to spare and inside the 854-point 4:3 width.
constexpr int kOptionsW = 620;
constexpr int kOptionsH = 560;
constexpr int kOptionRowW = 560;
constexpr int kOptionRowH = 56;

// Digit strips: ten equal cells, so the width is a multiple of ten.
constexpr int kDigitStripW = 220;
constexpr int kDigitStripH = 32;

} // namespace assetgen::geo
