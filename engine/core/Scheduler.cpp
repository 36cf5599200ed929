/*
 * Drives per-frame node updates, keyed timers and a queue of calls handed in from other threads.
 * Unscheduling only flags entries; sweep erases them, at once when idle or at the end of update
 * when called from within it. Entries hold plain node pointers without retaining them, so a node
 * must be unscheduled before it is destroyed. Only the queue is locked, and update does not run
 * it: runMainThreadQueue is a separate call.
 */
#include "engine/core/Scheduler.h"

#include "engine/core/Node.h"
#include "engine/core/detail/ActionTime.h"

#include <algorithm>

namespace engine {

void Scheduler::scheduleUpdate(Node* node) {
    if (!node || isUpdateScheduled(node))
        return;
    updates_.push_back(Update{node, false});
}

void Scheduler::unscheduleUpdate(Node* node) {
    for (Update& u : updates_)
        if (u.node == node)
            u.removed = true;
    sweep();
}

// Flagged entries don't count, so a node that unschedules and reschedules itself during update
// gets a fresh entry.
bool Scheduler::isUpdateScheduled(const Node* node) const {
    return std::any_of(updates_.begin(), updates_.end(),
                       [node](const Update& u) { return !u.removed && u.node == node; });
}

void Scheduler::schedule(std::function<void(float)> fn, Node* owner, const std::string& key,
                         float interval, int repeat, float delay) {
    for (Timer& t : timers_)
        if (!t.removed && t.owner == owner && t.key == key)
            t.removed = true;
    // A positive delay replaces the interval for the first wait only; with delay 0 the first call
    // comes after one interval.
    timers_.push_back(Timer{std::move(fn), owner, key, std::max(0.f, interval), 0.f,
                            std::max(0.f, delay), repeat, delay > 0.f, false});
    sweep();
}

void Scheduler::unschedule(const std::string& key, Node* owner) {
    for (Timer& t : timers_)
        if (t.owner == owner && t.key == key)
            t.removed = true;
    sweep();
}

void Scheduler::unscheduleAllForTarget(Node* owner) {
    for (Timer& t : timers_)
        if (t.owner == owner)
            t.removed = true;
    for (Update& u : updates_)
        if (u.node == owner)
            u.removed = true;
    sweep();
}

bool Scheduler::isScheduled(const std::string& key, const Node* owner) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) {
        return !t.removed && t.owner == owner && t.key == key;
    });
}

void Scheduler::removeAll() {
    for (Timer& t : timers_)
        t.removed = true;
    for (Update& u : updates_)
        u.removed = true;
    sweep();
    std::lock_guard<std::mutex> lock(queueMutex_);
    // Calls that runMainThreadQueue has already swapped out still run.
    queue_.clear();
}

// Erasing during the walk would shift later entries under update's indexes.
void Scheduler::sweep() {
    if (updating_)
        return;
    std::erase_if(updates_, [](const Update& u) { return u.removed; });
    std::erase_if(timers_, [](const Timer& t) { return t.removed; });
}

void Scheduler::performOnMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(fn));
}

size_t Scheduler::pendingMainThreadCount() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return queue_.size();
}

void Scheduler::runMainThreadQueue() {
    // Swapped out under the lock and run outside it: a call may queue more work (it runs next
    // frame) and other threads are never blocked behind game code.
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        work.swap(queue_);
    }
    for (auto& fn : work)
        if (fn)
            fn();
}

void Scheduler::update(float dt) {
    if (updating_)
        return;
    updating_ = true;
    // Indexes, not iterators: updates and timers may schedule more (appended, first run next
    // frame) or unschedule anything (flagged, swept after the walk).
    const size_t updateCount = updates_.size();
    for (size_t i = 0; i < updateCount; ++i) {
        if (updates_[i].removed || !updates_[i].node->isRunning())
            continue;
        // The update may drop the last other reference to its node.
        RefPtr<Node> keep(updates_[i].node);
        keep->update(dt);
    }
    // Counted after the node updates, so a timer added by one of them already gathers this frame's
    // dt.
    const size_t timerCount = timers_.size();
    for (size_t i = 0; i < timerCount; ++i) {
        Timer& timer = timers_[i];
        // Timers of a node that is not running keep their elapsed time; ownerless ones always
        // advance.
        if (timer.removed || (timer.owner && !timer.owner->isRunning()))
            continue;
        timer.elapsed += dt;
        const float wait = timer.delayed ? timer.delay : timer.interval;
        if (!detail::reachedEnd(timer.elapsed, wait))
            continue;
        const float passed = timer.elapsed;
        // The overshoot is dropped: with interval 0.5 and dt 0.2, the call gets 0.6 and the next
        // wait starts from 0, not 0.1.
        timer.elapsed = 0.f;
        timer.delayed = false;
        // Tested before counting down, so repeat 2 gives three calls and a negative repeat never
        // ends.
        if (timer.repeat == 0)
            timer.removed = true;
        else if (timer.repeat > 0)
            --timer.repeat;
        // A copy: the call-back may replace its own timer and grow the vector under it.
        auto fn = timer.fn;
        RefPtr<Node> keep(timer.owner);
        if (fn)
            fn(passed);
    }
    updating_ = false;
    sweep();
}

} // namespace engine
