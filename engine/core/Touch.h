// Touches and touch listeners.
//
// Dispatch order for a touch that begins: every one-by-one listener (buttons and other
// swallowing listeners) is asked first, top-most node first (the node drawn last is asked
// first); if one claims and swallows it, nobody else sees it. Then all-at-once (multi-touch)
// listeners, top-most first, each of which sees every touch and never swallows. Moved, ended
// and cancelled go to the one-by-one listener that claimed the touch, and to every all-at-once
// listener. Listeners are bound to a node and are active only while the node is running.
// Input is off while a scene transition runs.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

#include <functional>
#include <vector>

namespace engine {

class Node;

class Touch : public Ref {
public:
    Touch(int id, const Vec2& location) : id_(id), location_(location) {}
    int getId() const { return id_; }
    // In design points, origin bottom-left.
    Vec2 getLocation() const { return location_; }
    void moveTo(const Vec2& location) { location_ = location; }

private:
    int id_;
    Vec2 location_;
};

enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELLED };

class TouchListener : public Ref {
public:
    enum class Kind { ONE_BY_ONE, ALL_AT_ONCE };
    Kind kind() const { return kind_; }
    Node* target() const { return target_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

protected:
    explicit TouchListener(Kind k) : kind_(k) {}

private:
    friend class TouchDispatcher;
    Kind kind_;
    Node* target_ = nullptr; // not retained; the dispatcher drops the listener with its node
    bool enabled_ = true;
    bool removed_ = false;
};

// Claims single touches: onTouchBegan returns true to claim; a claimed touch's moved / ended /
// cancelled come only to the claiming listener. With swallowing on, a claimed touch is hidden
// from every other listener.
class TouchListenerOneByOne : public TouchListener {
public:
    static TouchListenerOneByOne* create();
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;

private:
    TouchListenerOneByOne() : TouchListener(Kind::ONE_BY_ONE) {}
    bool swallow_ = false;
};

// Sees every touch that is not swallowed, several at once.
class TouchListenerAllAtOnce : public TouchListener {
public:
    static TouchListenerAllAtOnce* create();
    std::function<void(const std::vector<Touch*>&)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&)> onTouchesCancelled;

private:
    TouchListenerAllAtOnce() : TouchListener(Kind::ALL_AT_ONCE) {}
};

class TouchDispatcher {
public:
    // The listener is retained and bound to `node` (not retained); it goes when the node dies.
    void addListenerWithSceneGraphPriority(TouchListener* listener, Node* node);
    void removeListener(TouchListener* listener);
    void removeListenersForTarget(Node* node);
    void removeAllListeners();
    size_t listenerCount() const;

    // Entry points for the platform (points in design space). Ids are the platform's finger ids.
    void touchesBegan(const std::vector<std::pair<int, Vec2>>& touches);
    void touchesMoved(const std::vector<std::pair<int, Vec2>>& touches);
    void touchesEnded(const std::vector<std::pair<int, Vec2>>& touches);
    void touchesCancelled(const std::vector<std::pair<int, Vec2>>& touches);
    // Cancels every active touch (e.g. when a transition starts).
    void cancelAllTouches();
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    size_t activeTouchCount() const { return active_.size(); }

private:
    struct Active {
        RefPtr<Touch> touch;
        RefPtr<TouchListener> claimedBy; // one-by-one listener, may be null
    };
    struct Snapshot {
        std::vector<RefPtr<TouchListener>> oneByOne, allAtOnce;
    };
    std::vector<TouchListener*> orderedListeners(TouchListener::Kind kind);
    std::vector<RefPtr<TouchListener>> snapshot(TouchListener::Kind kind);
    std::vector<Active>::iterator findActive(int id);
    // One platform event: new touches are offered to the one-by-one listeners to claim, later
    // phases go to the claiming listener, and what no one swallowed goes to the multi-touch
    // listeners.
    void dispatch(TouchPhase phase, const std::vector<std::pair<int, Vec2>>& touches);
    std::vector<RefPtr<Touch>> beginTouches(const std::vector<std::pair<int, Vec2>>& touches,
                                            const std::vector<RefPtr<TouchListener>>& oneByOne);
    std::vector<RefPtr<Touch>> followTouches(TouchPhase phase,
                                             const std::vector<std::pair<int, Vec2>>& touches,
                                             const std::vector<RefPtr<TouchListener>>& oneByOne);
    void deliverToAllAtOnce(TouchPhase phase, const std::vector<RefPtr<Touch>>& forAll,
                            const std::vector<RefPtr<TouchListener>>& allAtOnce);
    std::vector<RefPtr<TouchListener>> listeners_;
    std::vector<Active> active_;
    bool enabled_ = true;
};

} // namespace engine
