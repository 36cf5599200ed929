// The six tank bodies, one row each: the turret that goes with the body, its battle values for
// the player's tank and for a bot, and what the garage shows and charges for it. Every part of
// the game that needs a body's numbers reads them here.
#pragma once

constexpr int kTankBodyCount = 6;

// Battle values of one body. A negative entry keeps the value the tank already has (its default
// or what its creator passed in).
struct HullStats {
    int fireInterval;
    float attackPower;
    float defense;
    float life;
    float moveSpeed;
    int bulletsPerShot;
};

// The garage's four property bars (out of 100) and the unlock price.
struct GarageListing {
    int attack;
    int defence;
    int life;
    int speed;
    // 0: nothing to pay (body 1 is owned from the first run).
    int price;
    // What the price label shows; null: the label keeps its text.
    const char* priceText;
};

struct TankBody {
    int turret;
    HullStats hero;
    HullStats bot;
    GarageListing garage;
};

// One block per body, the player's and the bot's values aligned to compare: a bot is mostly a
// little weaker than the player's tank of its body, though the strongest bot is the faster.
// clang-format off
inline constexpr TankBody kTankBodies[kTankBodyCount] = {
    {.turret = 1,
     .hero   = {.fireInterval = -1, .attackPower = 15, .defense = 10,
                .life = -1, .moveSpeed = 5, .bulletsPerShot = -1},
     .bot    = {.fireInterval = 25, .attackPower = 15, .defense = 10,
                .life = -1, .moveSpeed = 5, .bulletsPerShot = -1},
     .garage = {.attack = 30, .defence = 30, .life = 30, .speed = 30,
                .price = 0, .priceText = nullptr}},
    {.turret = 2,
     .hero   = {.fireInterval = 8, .attackPower = 5, .defense = 15,
                .life = 80, .moveSpeed = 6, .bulletsPerShot = 2},
     .bot    = {.fireInterval = 8, .attackPower = 3, .defense = 15,
                .life = 80, .moveSpeed = 6, .bulletsPerShot = 2},
     .garage = {.attack = 40, .defence = 30, .life = 40, .speed = 30,
                .price = 1000, .priceText = "1000"}},
    {.turret = 3,
     .hero   = {.fireInterval = 20, .attackPower = 25, .defense = 20,
                .life = 80, .moveSpeed = 6, .bulletsPerShot = -1},
     .bot    = {.fireInterval = 20, .attackPower = 20, .defense = 15,
                .life = 80, .moveSpeed = 6, .bulletsPerShot = -1},
     .garage = {.attack = 50, .defence = 30, .life = 40, .speed = 50,
                .price = 2000, .priceText = "2000"}},
    {.turret = 5,
     .hero   = {.fireInterval = 17, .attackPower = 20, .defense = 25,
                .life = 80, .moveSpeed = 6, .bulletsPerShot = -1},
     .bot    = {.fireInterval = 17, .attackPower = 20, .defense = 20,
                .life = 80, .moveSpeed = 6, .bulletsPerShot = -1},
     .garage = {.attack = 50, .defence = 40, .life = 50, .speed = 50,
                .price = 3000, .priceText = "3000"}},
    {.turret = 6,
     .hero   = {.fireInterval = 15, .attackPower = 25, .defense = 30,
                .life = 100, .moveSpeed = 7, .bulletsPerShot = 2},
     .bot    = {.fireInterval = 15, .attackPower = 20, .defense = 25,
                .life = 100, .moveSpeed = 7, .bulletsPerShot = 2},
     .garage = {.attack = 60, .defence = 50, .life = 55, .speed = 55,
                .price = 5000, .priceText = "5000"}},
    {.turret = 9,
     .hero   = {.fireInterval = 15, .attackPower = 30, .defense = 35,
                .life = 120, .moveSpeed = 7, .bulletsPerShot = 3},
     .bot    = {.fireInterval = 15, .attackPower = 30, .defense = 30,
                .life = 120, .moveSpeed = 8, .bulletsPerShot = 3},
     .garage = {.attack = 65, .defence = 55, .life = 60, .speed = 60,
                .price = 10000, .priceText = "10000"}},
};
// clang-format on

constexpr bool isTankBody(int body) {
    return body >= 1 && body <= kTankBodyCount;
}

// The row of body 1 to 6; null for any other number (a damaged save, a foreign caller), so no
// caller ever reads outside the table.
constexpr const TankBody* tankBody(int body) {
    return isTankBody(body) ? &kTankBodies[body - 1] : nullptr;
}

// Gives a tank (the player's or a bot) the battle values of its body; negative entries keep what
// the tank has.
template <class Tank> void applyHullStats(Tank& tank, const HullStats& stats) {
    if (stats.fireInterval >= 0)
        tank.fireInterval = stats.fireInterval;
    tank.attackPower = stats.attackPower;
    tank.defense = stats.defense;
    if (stats.life >= 0) {
        tank.maxLife = stats.life;
        tank.life = stats.life;
    }
    tank.moveSpeed = stats.moveSpeed;
    if (stats.bulletsPerShot >= 0)
        tank.bulletsPerShot = stats.bulletsPerShot;
}
