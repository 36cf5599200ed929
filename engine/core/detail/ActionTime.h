// Time bookkeeping shared by the actions and the composite actions that drive other actions.
#pragma once

#include "engine/core/Action.h"

namespace engine::detail {

// Steps of 1/30 s summed in float drift by about 1e-6 per second; an action is over once its
// elapsed time is within this of its duration.
inline constexpr float kActionTimeTolerance = 1e-4f;

inline bool reachedEnd(float elapsed, float duration) {
    return elapsed >= duration - kActionTimeTolerance;
}

// Call-backs and zero-length intervals: they run in the step that reaches them.
bool isZeroLength(const FiniteTimeAction* action);

// Advances a child action by dt and returns the time left over once it has ended (0 while it
// runs; all of dt for an instant action, which takes no time).
float stepChild(FiniteTimeAction* action, float dt);

} // namespace engine::detail
