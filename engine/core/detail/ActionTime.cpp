/*
 * Steps a child action and works out how much of the step remains for whatever follows it.
 */
#include "engine/core/detail/ActionTime.h"

#include <algorithm>

namespace engine::detail {

bool isZeroLength(const FiniteTimeAction* action) {
    return action->getDuration() <= kActionTimeTolerance;
}

float stepChild(FiniteTimeAction* action, float dt) {
    auto* interval = action->isInterval() ? static_cast<ActionInterval*>(action) : nullptr;
    action->step(dt);
    if (!interval)
        return dt;
    if (!action->isDone())
        return 0.f;
    // The clamp covers an action counted as done slightly before its full duration, where the
    // difference is negative.
    return std::max(0.f, interval->getElapsed() - interval->getDuration());
}

} // namespace engine::detail
