// Which shells a volley fires, for the player's tank and for a bot, by bullets per shot. Each
// tank works out its own muzzle points and flights; the table says which shell leaves from where,
// flies which way and how its sprite is turned. The two columns agree except for the single shell
// (the player's leaves ahead of the hull along the aim, a bot's from the turret) and the big volley
// (the player's angled pair leaves from the middle, a bot's from the sides).
#pragma once

#include "engine/core/Types.h"

#include "game/battle/BattleGeometry.h"

namespace battle {

// Where a shell leaves the tank.
enum class Muzzle { Turret, Middle, Left, Right };
// Which way it flies: along the aim, along the barrel, or 10 degrees to either side of it.
enum class Flight { Aimed, Barrel, SpreadLeft, SpreadRight };

struct Shell {
    Muzzle from;
    Flight along;
    // Degrees added to the volley's rotation for this shell's sprite.
    float turn;
};

constexpr int kMostShells = 5;

struct Volley {
    int shells;
    Shell shell[kMostShells];
};

enum class Shooter { Hero, Bot };

// Row n - 1: the volley of n bullets per shot; first the player's, then a bot's.
inline constexpr Volley kVolleys[kMostShells][2] = {
    {{1, {{Muzzle::Middle, Flight::Aimed, 0}}}, {1, {{Muzzle::Turret, Flight::Aimed, 0}}}},
    {{2, {{Muzzle::Left, Flight::Aimed, 0}, {Muzzle::Right, Flight::Aimed, 0}}},
     {2, {{Muzzle::Left, Flight::Aimed, 0}, {Muzzle::Right, Flight::Aimed, 0}}}},
    {{3,
      {{Muzzle::Middle, Flight::Barrel, 0},
       {Muzzle::Left, Flight::SpreadLeft, -10},
       {Muzzle::Right, Flight::SpreadRight, 10}}},
     {3,
      {{Muzzle::Middle, Flight::Barrel, 0},
       {Muzzle::Left, Flight::SpreadLeft, -10},
       {Muzzle::Right, Flight::SpreadRight, 10}}}},
    {{4,
      {{Muzzle::Left, Flight::Barrel, 0},
       {Muzzle::Right, Flight::Barrel, 0},
       {Muzzle::Left, Flight::SpreadLeft, -10},
       {Muzzle::Right, Flight::SpreadRight, 10}}},
     {4,
      {{Muzzle::Left, Flight::Barrel, 0},
       {Muzzle::Right, Flight::Barrel, 0},
       {Muzzle::Left, Flight::SpreadLeft, -10},
       {Muzzle::Right, Flight::SpreadRight, 10}}}},
    {{5,
      {{Muzzle::Middle, Flight::Barrel, 0},
       {Muzzle::Left, Flight::Barrel, 0},
       {Muzzle::Right, Flight::Barrel, 0},
       {Muzzle::Middle, Flight::SpreadLeft, -10},
       {Muzzle::Middle, Flight::SpreadRight, 10}}},
     {5,
      {{Muzzle::Middle, Flight::Barrel, 0},
       {Muzzle::Left, Flight::Barrel, 0},
       {Muzzle::Right, Flight::Barrel, 0},
       {Muzzle::Left, Flight::SpreadLeft, -10},
       {Muzzle::Right, Flight::SpreadRight, 10}}}},
};

// The volley for a count of bullets per shot. Any other count (none, or more than five after
// many upgrades) fires the player's three-shell volley or a bot's five-shell one.
constexpr const Volley& volleyFor(Shooter shooter, int bulletsPerShot) {
    const int column = shooter == Shooter::Hero ? 0 : 1;
    if (bulletsPerShot >= 1 && bulletsPerShot <= kMostShells)
        return kVolleys[bulletsPerShot - 1][column];
    return kVolleys[shooter == Shooter::Hero ? 2 : 4][column];
}

// The points and flights one tank has worked out for a volley.
struct VolleyAim {
    // Muzzles.
    engine::Vec2 turret, middle, left, right;
    // Flights, per frame.
    engine::Vec2 aimed, barrel, spreadLeft, spreadRight;
    // The rotation of an unturned shell's sprite.
    float rotation = 0.f;
};

// The parts every tank works out alike from its barrel's heading (degrees): the side muzzles
// 0.1 H out from leftFrom and rightFrom at 10 degrees either side of the barrel, and the flights
// along and beside the barrel at 0.05 H a frame. The caller fills in the rest.
inline VolleyAim aimBesideBarrel(float barrel, float H, engine::Vec2 leftFrom,
                                 engine::Vec2 rightFrom) {
    VolleyAim aim;
    aim.left = leftFrom + headingOf(barrel - 10) * (0.1f * H);
    aim.right = rightFrom + headingOf(barrel + 10) * (0.1f * H);
    aim.barrel = headingOf(barrel) * (0.05f * H);
    aim.spreadLeft = headingOf(barrel - 10) * (0.05f * H);
    aim.spreadRight = headingOf(barrel + 10) * (0.05f * H);
    return aim;
}

constexpr engine::Vec2 VolleyAim::*kMuzzleOf[] = {&VolleyAim::turret, &VolleyAim::middle,
                                                  &VolleyAim::left, &VolleyAim::right};
constexpr engine::Vec2 VolleyAim::*kFlightOf[] = {&VolleyAim::aimed, &VolleyAim::barrel,
                                                  &VolleyAim::spreadLeft, &VolleyAim::spreadRight};

// Calls shoot(position, velocity, rotation) for each shell in order.
template <class Shoot> void fireVolley(const Volley& volley, const VolleyAim& aim, Shoot&& shoot) {
    for (int i = 0; i < volley.shells; ++i) {
        const Shell& shell = volley.shell[i];
        // An unturned shell keeps the rotation as it is (adding 0 would make -0 into +0).
        const float rotation = shell.turn == 0 ? aim.rotation : aim.rotation + shell.turn;
        shoot(aim.*kMuzzleOf[int(shell.from)], aim.*kFlightOf[int(shell.along)], rotation);
    }
}

} // namespace battle
