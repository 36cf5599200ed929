// The six tank bodies as the garage shows and sells them: turret, the four display values out of
// 100 and the unlock price. The bodies' battle values belong to the tank itself.
#pragma once

struct GarageBody {
    int turret;
    int attack;
    int defence;
    int life;
    int speed;
    // 0: nothing to pay (body 1 is owned from the first run).
    int price;
    // What the price label shows; null: the label keeps its text.
    const char* priceText;
};

constexpr int kGarageBodyCount = 6;

inline constexpr GarageBody kGarageBodies[kGarageBodyCount] = {
    {1, 30, 30, 30, 30, 0, nullptr},   {2, 40, 30, 40, 30, 1000, "1000"},
    {3, 50, 30, 40, 50, 2000, "2000"}, {5, 50, 40, 50, 50, 3000, "3000"},
    {6, 60, 50, 55, 55, 5000, "5000"}, {9, 65, 55, 60, 60, 10000, "10000"},
};

// Bodies 1 to 6 exist; a saved body number outside them is kept as saved but never indexes a
// table.
constexpr bool isGarageBody(int body) {
    return body >= 1 && body <= kGarageBodyCount;
}

// The table row of a body; an unknown body is shown like body 1.
constexpr const GarageBody& garageBody(int body) {
    return kGarageBodies[isGarageBody(body) ? body - 1 : 0];
}
