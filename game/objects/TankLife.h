// A tank's life and its bar. The player's tank and the bots keep `life` and `maxLife` as fields
// that anything may read; once a tank has its bar, they change only through the functions here,
// which keep the bar showing them. The bar's look (its width from the maximum life, one tick
// every 20 life) is made by shapeLifeBar alone.
#pragma once

#include <algorithm>

class ProgressView;

namespace tankparts {

// Life points marked by one tick of a life bar.
constexpr float kLifePerTick = 20.f;

// A full bar for maxLife at (x, y), autoreleased: "blood_bg.png" behind, "blood_front.png" over
// it.
ProgressView* createLifeBar(float x, float y, float maxLife);
// Gives the bar the look of maxLife (a horizontal scale of maxLife / 100, that total, one tick
// "blood_bg_gang.png" every 20 life on a fresh full-width foreground) and shows life on it.
void shapeLifeBar(ProgressView& bar, float maxLife, float life);
// The bar shows life (clamped to its total).
void showLife(ProgressView& bar, float life);

template <class Tank> void setLife(Tank& tank, float life) {
    tank.life = life;
    showLife(*tank.lifeBar, life);
}

// A hit. Life may fall below zero: that is how the battle tells a tank is done.
template <class Tank> void loseLife(Tank& tank, float damage) {
    setLife(tank, tank.life - damage);
}

// Repairs, regeneration and life won back on hits: never past the maximum.
template <class Tank> void regainLife(Tank& tank, float amount) {
    setLife(tank, std::min(tank.maxLife, tank.life + amount));
}

// A new maximum and life together; the bar takes the new maximum's look.
template <class Tank> void setMaxLife(Tank& tank, float maxLife, float life) {
    tank.maxLife = maxLife;
    tank.life = life;
    shapeLifeBar(*tank.lifeBar, maxLife, life);
}

// The "More Life!" skill of the hero and the bots alike: 20 more of both.
template <class Tank> void addMoreLife(Tank& tank) {
    setMaxLife(tank, tank.maxLife + kLifePerTick, tank.life + kLifePerTick);
}

} // namespace tankparts
