#include "engine/core/Action.h"

#include "engine/core/Node.h"

#include <algorithm>

namespace engine {

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target)
        return;
    // Appended: an action added while the manager walks its entries is not reached by that walk,
    // so it takes its first step in the next frame like any other.
    entries_.push_back(Entry{RefPtr<Action>(action), target, false, false});
    ++target->actionEntries_;
}

void ActionManager::markRemoved(Entry& entry) {
    entry.removed = true;
    --entry.target->actionEntries_;
}

void ActionManager::sweep() {
    if (updating_)
        return;
    std::erase_if(entries_, [](const Entry& e) { return e.removed; });
}

void ActionManager::removeAction(Action* action) {
    for (Entry& e : entries_)
        if (!e.removed && e.action.get() == action)
            markRemoved(e);
    sweep();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target || target->actionEntries_ == 0)
        return;
    for (Entry& e : entries_)
        if (!e.removed && e.target == target)
            markRemoved(e);
    sweep();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (!target || target->actionEntries_ == 0)
        return;
    for (Entry& e : entries_)
        if (!e.removed && e.target == target && e.action->getTag() == tag) {
            markRemoved(e);
            break;
        }
    sweep();
}

void ActionManager::removeAllActions() {
    for (Entry& e : entries_)
        if (!e.removed)
            markRemoved(e);
    sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (!target || target->actionEntries_ == 0)
        return nullptr;
    for (const Entry& e : entries_)
        if (!e.removed && e.target == target && e.action->getTag() == tag)
            return e.action.get();
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    return target ? target->actionEntries_ : 0;
}

size_t ActionManager::totalActions() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; }));
}

void ActionManager::update(float dt) {
    if (updating_)
        return;
    updating_ = true;
    // Entries are addressed by index: call-backs may append to the vector (reallocating it) and
    // removals only set flags until the sweep below.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        if (entries_[i].removed || !entries_[i].target->isRunning())
            continue;
        Node* target = entries_[i].target;
        // Both stay alive through the step even if a call-back removes the node from its parent;
        // the node's cleanup flags the entry, and a flagged entry is never touched again.
        RefPtr<Node> keepTarget(target);
        RefPtr<Action> action = entries_[i].action;
        if (!entries_[i].started) {
            entries_[i].started = true;
            action->startWithTarget(target);
        }
        if (entries_[i].removed)
            continue;
        action->step(dt);
        if (!entries_[i].removed && action->isDone()) {
            markRemoved(entries_[i]);
            action->stop();
        }
    }
    updating_ = false;
    sweep();
}

} // namespace engine
