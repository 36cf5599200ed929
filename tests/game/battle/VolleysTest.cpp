/*
 * Checks which shells a volley fires, in what order, and from which muzzle, along which flight and
 * at which rotation. volleyFor picks the volley from the shooter and the bullet count, and
 * fireVolley works it out against an aim, calling back once for each shell. The tests turn those
 * calls into short names that can be compared as lists.
 */
#include "game/battle/Volleys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using battle::Shooter;
using engine::Vec2;

namespace {

// Every muzzle and flight a distinct point, so a shot names the ones it took: "M/b/-10" is a
// shell from the middle muzzle flying along the barrel, turned 10 degrees left.
const battle::VolleyAim kAim = [] {
    battle::VolleyAim aim;
    aim.turret = Vec2(1, 0);
    aim.middle = Vec2(2, 0);
    aim.left = Vec2(3, 0);
    aim.right = Vec2(4, 0);
    aim.aimed = Vec2(0, 1);
    aim.barrel = Vec2(0, 2);
    aim.spreadLeft = Vec2(0, 3);
    aim.spreadRight = Vec2(0, 4);
    // A base other than 0 exposes a shell that loses it: a left shell comes out at 30 - 10 = 20
    // and is named -10.
    aim.rotation = 30;
    return aim;
}();

std::vector<std::string> shellsOf(Shooter shooter, int bulletsPerShot) {
    // Indexed by the coordinates in kAim, so a shell at (3, 0) flying (0, 3) with rotation 20
    // reads "L/L/-10". A '?' means that the point was not taken from the aim.
    static const char* const kMuzzles = "?TMLR";
    static const char* const kFlights = "?abLR";
    std::vector<std::string> out;
    battle::fireVolley(battle::volleyFor(shooter, bulletsPerShot), kAim,
                       [&](const Vec2& at, const Vec2& v, float rotation) {
                           out.push_back(std::string(1, kMuzzles[int(at.x)]) + "/" +
                                         kFlights[int(v.y)] + "/" +
                                         std::to_string(int(std::lround(rotation - 30))));
                       });
    return out;
}

TEST(Volleys, EachShooterFiresItsShellsInOrder) {
    struct Case {
        Shooter shooter;
        int bulletsPerShot;
        std::vector<std::string> shells;
    };
    const std::vector<std::string> three = {"M/b/0", "L/L/-10", "R/R/10"};
    const std::vector<std::string> four = {"L/b/0", "R/b/0", "L/L/-10", "R/R/10"};
    const std::vector<std::string> heroFive = {"M/b/0", "L/b/0", "R/b/0", "M/L/-10", "M/R/10"};
    // Differs from the hero's five in the turned shells alone: a bot's leave from the outer
    // muzzles, the hero's from the middle one.
    const std::vector<std::string> botFive = {"M/b/0", "L/b/0", "R/b/0", "L/L/-10", "R/R/10"};
    const Case cases[] = {
        {Shooter::Hero, 1, {"M/a/0"}},
        {Shooter::Hero, 2, {"L/a/0", "R/a/0"}},
        {Shooter::Hero, 3, three},
        {Shooter::Hero, 4, four},
        {Shooter::Hero, 5, heroFive},
        // Any other count is the three-shell volley for the player...
        {Shooter::Hero, 0, three},
        {Shooter::Hero, 6, three},
        {Shooter::Hero, -1, three},
        {Shooter::Bot, 1, {"T/a/0"}},
        {Shooter::Bot, 2, {"L/a/0", "R/a/0"}},
        {Shooter::Bot, 3, three},
        {Shooter::Bot, 4, four},
        {Shooter::Bot, 5, botFive},
        // ...and the five-shell one for a bot.
        {Shooter::Bot, 0, botFive},
        {Shooter::Bot, 9, botFive},
    };
    for (const Case& c : cases) {
        // Names the failing row, since all the rows share one check.
        SCOPED_TRACE(std::string(c.shooter == Shooter::Hero ? "hero " : "bot ") +
                     std::to_string(c.bulletsPerShot));
        EXPECT_EQ(shellsOf(c.shooter, c.bulletsPerShot), c.shells);
    }
}

TEST(Volleys, AnUnturnedShellKeepsTheRotationBitForBit) {
    battle::VolleyAim aim = kAim;
    // Adding 0 to -0 gives +0, so the sign bit reveals whether a turn of zero was added to the
    // straight shell. An ordinary float comparison treats both zeros as equal and would miss it.
    aim.rotation = -0.f;
    std::vector<float> rotations;
    battle::fireVolley(battle::volleyFor(Shooter::Hero, 3), aim,
                       [&](const Vec2&, const Vec2&, float r) { rotations.push_back(r); });
    // Guards the three reads below from a short list.
    ASSERT_EQ(rotations.size(), 3u);
    EXPECT_TRUE(std::signbit(rotations[0]));
    EXPECT_FLOAT_EQ(rotations[1], -10.f);
    EXPECT_FLOAT_EQ(rotations[2], 10.f);
}

} // namespace
