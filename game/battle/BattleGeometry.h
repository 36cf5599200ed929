// Small geometry shared by the battle's passes.
#pragma once

#include "engine/core/Maths.h"
#include "engine/core/Node.h"
#include "engine/core/Types.h"

#include <cmath>

namespace battle {

// The direction a node rotated by `degrees` (clockwise on screen) heads along.
inline engine::Vec2 headingOf(float degrees) {
    const float a = -degrees * 3.14159265f / 180.f;
    const auto heading = engine::maths::sinCos(a);
    return engine::Vec2(heading.cos, heading.sin);
}

// Tanks and walls collide with 0.6 of their picture; bullets, grass and pickups with all of it.
constexpr float kSolidShare = 0.6f;

// The collision box of a node's picture shrunk to `share`, in the form the overlap test takes:
// the centre in origin, the width and height in size.
inline engine::Rect collisionBox(const engine::Vec2& at, const engine::Size& size,
                                 float share = 1.f) {
    return engine::Rect(at.x, at.y, size.width * share, size.height * share);
}
inline engine::Rect collisionBox(const engine::Node* node, float share = 1.f) {
    return collisionBox(node->getPosition(), node->getContentSize(), share);
}

} // namespace battle
