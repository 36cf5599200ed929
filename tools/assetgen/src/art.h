// Painters for every picture of the game, grouped by where it appears.
#pragma once

#include "canvas.h"

#include <string>

namespace assetgen {

// Shared style.
Rgb tankColour(int colour, double lightness = 0); // colour 1 to 4
// The extern keeps one shared definition for all painters; a plain const at namespace scope has
// internal linkage and would need its initializer here.
extern const Rgb kInk;                            // outline colour of everything
// paintBotLevelUp and paintHeroLevelUp both draw with this colour, so changing it retints the two
// effects together.
extern const Rgb kGold;
extern const Rgb kPanel;

// Tanks (art_tanks.cpp). Everything points right: rotation 0 heads along +x.
void paintHull(cairo_t* cr, double w, double h, int body, int colour, int trackFrame);
void paintTurret(cairo_t* cr, double w, double h, int type, int colour);
// The game's icon (the hero's hull and turret on a rounded badge) at w x h.
void paintAppIcon(cairo_t* cr, double w, double h);
void paintBullet(cairo_t* cr, double w, double h, int type);
void paintTrackMark(cairo_t* cr, double w, double h, int body);
void paintWreck(cairo_t* cr, double w, double h, int variant);
void paintAimGuide(cairo_t* cr, double w, double h);

// Field (art_field.cpp).
void paintGround(cairo_t* cr, double w, double h);
void paintGrass(cairo_t* cr, double w, double h, int kind, bool seeThrough);
void paintWall(cairo_t* cr, double w, double h, bool horizontal);
void paintExpStone(cairo_t* cr, double w, double h);
void paintRepairBox(cairo_t* cr, double w, double h);
void paintStoneShadow(cairo_t* cr, double w, double h);
void paintBoxShadow(cairo_t* cr, double w, double h);

// Effects (art_effects.cpp); t runs from 0 (first frame) to 1 (last frame).
void paintBulletBurst(cairo_t* cr, double w, double h, double t);
// Glow and chevrons swell and die on a half sine that is over by about t = 0.91, while the two
// rings fade evenly until t = 1.
void paintBotLevelUp(cairo_t* cr, double w, double h, double t);
// One ring, eight stars and a central flash all fade with 1 - t, so the frame for t = 1 is empty.
void paintStoneSparkle(cairo_t* cr, double w, double h, double t);
// Meant to loop, unlike the bursts: at t = 1 each rim cell stands where its neighbour stood at t =
// 0, so the picture repeats and nothing fades out.
void paintShield(cairo_t* cr, double w, double h, double t);
// Shares the fireball, smoke and sparks of paintBulletBurst but asks for twice the debris, and
// adds a shock ring and spinning plates.
void paintTankBlast(cairo_t* cr, double w, double h, double t);
// Brightness starts at 0, peaks at t = 0.2 and is back to 0 at t = 1, so the first and last frames
// are blank; the caption joins only after t = 0.1.
void paintHeroLevelUp(cairo_t* cr, double w, double h, double t);
// Takes no t because it is a single still. The flame starts at the left edge and points along +x,
// the same heading as an unrotated tank.
void paintMuzzleFlash(cairo_t* cr, double w, double h);
// Also a still. It is sized from the shorter side and centred, so a frame that is not square
// leaves spare room on the longer axis.
void paintSight(cairo_t* cr, double w, double h);

// Head-up display and panels (art_ui.cpp).
void paintPanel(cairo_t* cr, double x, double y, double w, double h, Rgb base, double radius);
void paintButton(cairo_t* cr, double w, double h, Rgb base, const std::string& text,
                 double textSize);
void paintDigitStrip(cairo_t* cr, double w, double h, Rgb fill, Rgb outline);
void paintMinus(cairo_t* cr, double w, double h);
// This painter and the next ones up to paintStar are placed by centre and radius, so a caller can
// put them anywhere inside a larger picture; the w, h painters receive only a size.
void paintCoin(cairo_t* cr, double cx, double cy, double r);
void paintDiamond(cairo_t* cr, double cx, double cy, double r);
void paintHeart(cairo_t* cr, double cx, double cy, double r, Rgb c);
void paintShieldIcon(cairo_t* cr, double cx, double cy, double r, Rgb c);
void paintStar(cairo_t* cr, double cx, double cy, double r, Rgb fill, bool filled);
void paintUpgradeIcon(cairo_t* cr, double w, double h, int skill);

// The battle's head-up display and the upgrade panel (art_ui.cpp).
void paintTransparent(cairo_t* cr, double w, double h);
void paintBar(cairo_t* cr, double w, double h, Rgb fill, bool background);
void paintLifeTick(cairo_t* cr, double w, double h);
void paintScoreRow(cairo_t* cr, double w, double h, bool own);
void paintScoreBoard(cairo_t* cr, double w, double h);
void paintLevelBadge(cairo_t* cr, double w, double h);
void paintCoinIcon(cairo_t* cr, double w, double h);
void paintJoystickBase(cairo_t* cr, double w, double h);
void paintKnob(cairo_t* cr, double w, double h, bool fire);
void paintPauseButton(cairo_t* cr, double w, double h);
void paintLoadingSpinner(cairo_t* cr, double w, double h);
void paintSearchingCaption(cairo_t* cr, double w, double h);
void paintUpgradePanel(cairo_t* cr, double w, double h);
void paintReelFrame(cairo_t* cr, double w, double h);
void paintReelStencil(cairo_t* cr, double w, double h);
void paintReelCover(cairo_t* cr, double w, double h);
void paintUpgradeBanner(cairo_t* cr, double w, double h);

// The screens around the battle (art_pages.cpp).
void paintBackdrop(cairo_t* cr, double w, double h);
void paintResultPanel(cairo_t* cr, double w, double h);
void paintLeaderboard(cairo_t* cr, double w, double h);
void paintCloseButton(cairo_t* cr, double w, double h);
void paintGarageStage(cairo_t* cr, double w, double h);
void paintTitle(cairo_t* cr, double w, double h);
void paintCounterPanel(cairo_t* cr, double w, double h, bool diamond);
void paintArrowButton(cairo_t* cr, double w, double h, bool right);
void paintPropertyRow(cairo_t* cr, double w, double h);
// This index counts from 0, while tank colours and avatar numbers count from 1, so a loop over
// those must pass i + 1.
void paintPropertyIcon(cairo_t* cr, double w, double h, int kind); // kind 0 to 3
void paintNameBox(cairo_t* cr, double w, double h);
void paintColourButton(cairo_t* cr, double w, double h, int colour); // colour 1 to 4
void paintFreeCoinsButton(cairo_t* cr, double w, double h);
void paintRatingPanel(cairo_t* cr, double w, double h);
void paintThankYouNote(cairo_t* cr, double w, double h);

// The options panel and the colour markings (art_options.cpp).
void paintGearButton(cairo_t* cr, double w, double h);
void paintOptionsPanel(cairo_t* cr, double w, double h);
void paintOptionsShade(cairo_t* cr, double w, double h);
void paintOptionRow(cairo_t* cr, double w, double h);
void paintOptionFocus(cairo_t* cr, double w, double h);
void paintOptionSwitch(cairo_t* cr, double w, double h, bool on);
void paintOptionStep(cairo_t* cr, double w, double h, bool plus);
// Stripes, dots, chevrons or a ring for colour 1 to 4, white on a transparent ground.
void paintColourMark(cairo_t* cr, double w, double h, int colour);

// Avatars (art_heads.cpp), n = 1 to 37.
void paintHead(cairo_t* cr, double w, double h, int n);

} // namespace assetgen
