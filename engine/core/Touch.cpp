#include "engine/core/Touch.h"

#include "engine/core/App.h"
#include "engine/core/Node.h"

#include <algorithm>
#include <cstdint>

namespace engine {

namespace {

// Draw order of the running scene: the same walk as drawing (children with negative z, the
// node, the other children). A later index is drawn later, so it lies on top.
// The draw rank of each listener's node, found by walking the running graph in draw order.
// Only the few listener nodes are looked up (a short vector), so a touch costs one walk of the
// graph and no allocation per node.
struct DrawRanks {
    std::vector<const Node*> targets; // sorted
    std::vector<size_t> ranks;        // parallel to targets; SIZE_MAX when not in the graph
    size_t next = 0;

    void visit(Node* node) {
        if (!node->isRunning())
            return;
        node->sortAllChildren();
        const std::vector<Node*>& children = node->getChildren();
        size_t i = 0;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
            visit(children[i]);
        auto it = std::lower_bound(targets.begin(), targets.end(), node);
        if (it != targets.end() && *it == node)
            ranks[size_t(it - targets.begin())] = next;
        ++next;
        for (; i < children.size(); ++i)
            visit(children[i]);
    }
    size_t rankOf(const Node* node) const {
        auto it = std::lower_bound(targets.begin(), targets.end(), node);
        return it != targets.end() && *it == node ? ranks[size_t(it - targets.begin())] : SIZE_MAX;
    }
};

bool isLive(const TouchListener* listener, const std::vector<RefPtr<TouchListener>>& active) {
    return std::any_of(active.begin(), active.end(),
                       [listener](const RefPtr<TouchListener>& l) { return l.get() == listener; });
}

} // namespace

TouchListenerOneByOne* TouchListenerOneByOne::create() {
    auto* l = new TouchListenerOneByOne();
    l->autorelease();
    return l;
}

TouchListenerAllAtOnce* TouchListenerAllAtOnce::create() {
    auto* l = new TouchListenerAllAtOnce();
    l->autorelease();
    return l;
}

void TouchDispatcher::addListenerWithSceneGraphPriority(TouchListener* listener, Node* node) {
    if (!listener || !node)
        return;
    auto same = [listener](const RefPtr<TouchListener>& l) { return l.get() == listener; };
    if (std::any_of(listeners_.begin(), listeners_.end(), same))
        return;
    listener->target_ = node;
    listener->removed_ = false;
    listeners_.emplace_back(listener);
}

void TouchDispatcher::removeListener(TouchListener* listener) {
    // Dispatch walks its own strong snapshot and checks the flag, so erasing here is safe even
    // from inside a listener's call-back.
    auto it =
        std::find_if(listeners_.begin(), listeners_.end(),
                     [listener](const RefPtr<TouchListener>& l) { return l.get() == listener; });
    if (it == listeners_.end())
        return;
    listener->removed_ = true;
    listener->target_ = nullptr;
    listeners_.erase(it);
}

void TouchDispatcher::removeListenersForTarget(Node* node) {
    std::erase_if(listeners_, [node](const RefPtr<TouchListener>& l) {
        if (l->target_ != node)
            return false;
        l->removed_ = true;
        l->target_ = nullptr;
        return true;
    });
}

void TouchDispatcher::removeAllListeners() {
    for (auto& l : listeners_) {
        l->removed_ = true;
        l->target_ = nullptr;
    }
    listeners_.clear();
}

size_t TouchDispatcher::listenerCount() const {
    return listeners_.size();
}

std::vector<TouchListener*> TouchDispatcher::orderedListeners(TouchListener::Kind kind) {
    std::vector<TouchListener*> result;
    Scene* scene = App::instance().getRunningScene();
    if (!scene)
        return result;
    // Only nodes found in the live graph count: a listener whose node has left the scene is
    // inactive, and its node pointer is never followed.
    DrawRanks drawOrder;
    for (const auto& l : listeners_) {
        if (!l->removed_ && l->enabled_ && l->kind() == kind)
            drawOrder.targets.push_back(l->target_);
    }
    if (drawOrder.targets.empty())
        return result;
    std::sort(drawOrder.targets.begin(), drawOrder.targets.end());
    drawOrder.targets.erase(std::unique(drawOrder.targets.begin(), drawOrder.targets.end()),
                            drawOrder.targets.end());
    drawOrder.ranks.assign(drawOrder.targets.size(), SIZE_MAX);
    drawOrder.visit(scene);
    std::vector<std::pair<size_t, TouchListener*>> ranked;
    for (const auto& l : listeners_) {
        if (l->removed_ || !l->enabled_ || l->kind() != kind)
            continue;
        size_t rank = drawOrder.rankOf(l->target_);
        if (rank != SIZE_MAX)
            ranked.emplace_back(rank, l.get());
    }
    // Top-most first; listeners of one node keep the order they were added in.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& r : ranked)
        result.push_back(r.second);
    return result;
}

void TouchDispatcher::touchesBegan(const std::vector<std::pair<int, Vec2>>& touches) {
    if (enabled_)
        dispatch(TouchPhase::BEGAN, touches);
}
void TouchDispatcher::touchesMoved(const std::vector<std::pair<int, Vec2>>& touches) {
    if (enabled_)
        dispatch(TouchPhase::MOVED, touches);
}
void TouchDispatcher::touchesEnded(const std::vector<std::pair<int, Vec2>>& touches) {
    if (enabled_)
        dispatch(TouchPhase::ENDED, touches);
}
void TouchDispatcher::touchesCancelled(const std::vector<std::pair<int, Vec2>>& touches) {
    if (enabled_)
        dispatch(TouchPhase::CANCELLED, touches);
}

void TouchDispatcher::cancelAllTouches() {
    std::vector<std::pair<int, Vec2>> touches;
    for (const Active& a : active_)
        touches.emplace_back(a.touch->getId(), a.touch->getLocation());
    if (!touches.empty())
        dispatch(TouchPhase::CANCELLED, touches);
}

void TouchDispatcher::dispatch(TouchPhase phase, const std::vector<std::pair<int, Vec2>>& touches) {
    // Strong snapshots taken once: listeners added by a call-back join with the next touch, and
    // listeners removed by a call-back stay alive (flagged) until the dispatch is over.
    const Snapshot listeners{snapshot(TouchListener::Kind::ONE_BY_ONE),
                             snapshot(TouchListener::Kind::ALL_AT_ONCE)};
    const std::vector<RefPtr<Touch>> forAll =
        phase == TouchPhase::BEGAN ? beginTouches(touches, listeners.oneByOne)
                                   : followTouches(phase, touches, listeners.oneByOne);
    if (!forAll.empty())
        deliverToAllAtOnce(phase, forAll, listeners.allAtOnce);
}

std::vector<RefPtr<TouchListener>> TouchDispatcher::snapshot(TouchListener::Kind kind) {
    std::vector<RefPtr<TouchListener>> result;
    for (TouchListener* l : orderedListeners(kind))
        result.emplace_back(l);
    return result;
}

std::vector<TouchDispatcher::Active>::iterator TouchDispatcher::findActive(int id) {
    return std::find_if(active_.begin(), active_.end(),
                        [id](const Active& a) { return a.touch->getId() == id; });
}

std::vector<RefPtr<Touch>>
TouchDispatcher::beginTouches(const std::vector<std::pair<int, Vec2>>& touches,
                              const std::vector<RefPtr<TouchListener>>& oneByOne) {
    std::vector<RefPtr<Touch>> forAll; // touches the multi-touch listeners see
    for (const auto& [id, location] : touches) {
        // A finger id still down means the platform lost its end: close it first.
        if (findActive(id) != active_.end())
            dispatch(TouchPhase::CANCELLED, {{id, location}});
        RefPtr<Touch> touch(new Touch(id, location));
        touch->release(); // RefPtr holds the only reference
        RefPtr<TouchListener> claimer;
        bool swallowed = false;
        for (const auto& l : oneByOne) {
            auto* listener = static_cast<TouchListenerOneByOne*>(l.get());
            if (listener->removed_ || !listener->enabled_ || !listener->onTouchBegan)
                continue;
            if (listener->onTouchBegan(touch.get())) {
                claimer = l;
                swallowed = listener->isSwallowTouches();
                break;
            }
        }
        active_.push_back(Active{touch, claimer});
        if (!swallowed)
            forAll.push_back(touch);
    }
    return forAll;
}

std::vector<RefPtr<Touch>>
TouchDispatcher::followTouches(TouchPhase phase, const std::vector<std::pair<int, Vec2>>& touches,
                               const std::vector<RefPtr<TouchListener>>& oneByOne) {
    std::vector<RefPtr<Touch>> forAll;
    for (const auto& [id, location] : touches) {
        auto it = findActive(id);
        if (it == active_.end())
            continue; // never began here (or already cancelled): ignored
        Active entry = *it;
        if (phase == TouchPhase::ENDED || phase == TouchPhase::CANCELLED)
            active_.erase(it);
        entry.touch->moveTo(location);
        auto* claimer = static_cast<TouchListenerOneByOne*>(entry.claimedBy.get());
        if (claimer && !claimer->removed_ && isLive(claimer, oneByOne)) {
            RefPtr<Touch> keep = entry.touch;
            if (phase == TouchPhase::MOVED && claimer->onTouchMoved)
                claimer->onTouchMoved(keep.get());
            else if (phase == TouchPhase::ENDED && claimer->onTouchEnded)
                claimer->onTouchEnded(keep.get());
            else if (phase == TouchPhase::CANCELLED && claimer->onTouchCancelled)
                claimer->onTouchCancelled(keep.get());
        }
        if (!claimer || !claimer->isSwallowTouches())
            forAll.push_back(entry.touch);
    }
    return forAll;
}

void TouchDispatcher::deliverToAllAtOnce(TouchPhase phase, const std::vector<RefPtr<Touch>>& forAll,
                                         const std::vector<RefPtr<TouchListener>>& allAtOnce) {
    std::vector<Touch*> plain;
    for (const auto& t : forAll)
        plain.push_back(t.get());
    for (const auto& l : allAtOnce) {
        auto* listener = static_cast<TouchListenerAllAtOnce*>(l.get());
        if (listener->removed_ || !listener->enabled_)
            continue;
        const auto& handler = phase == TouchPhase::BEGAN   ? listener->onTouchesBegan
                              : phase == TouchPhase::MOVED ? listener->onTouchesMoved
                              : phase == TouchPhase::ENDED ? listener->onTouchesEnded
                                                           : listener->onTouchesCancelled;
        if (handler)
            handler(plain);
    }
}

} // namespace engine
