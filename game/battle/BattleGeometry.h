// Small geometry shared by the battle's passes.
#pragma once

#include "engine/core/Types.h"

#include <cmath>

namespace battle {

// The direction a node rotated by `degrees` (clockwise on screen) heads along.
inline engine::Vec2 headingOf(float degrees) {
    const float a = -degrees * 3.14159265f / 180.f;
    return engine::Vec2(std::cos(a), std::sin(a));
}

} // namespace battle
