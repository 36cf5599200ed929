// Actions: timed changes of a node, run by the action manager once per frame.
//
// Timing: an action run during frame N takes its first step in frame N + 1 (the action phase of
// every frame comes before scheduled updates). Each step adds the frame's dt (1/30 s) to the
// elapsed time and calls update(min(1, elapsed / duration)). An interval action of duration d
// therefore reaches update(1) on its ceil(d * 30)-th step (within a 1e-4 s tolerance), and is
// then done and removed. Instant actions (call-backs) run on their first step. A Sequence
// carries the rest of a step into its next action, so "1 s scale-to then call-back" runs the
// call-back in the same step in which the scale reaches 1: step 30 after the frame it was run in.
//
// A call-back may remove its own node or a sibling: removal stops the node's actions, and the
// manager never touches an action after its node has been cleaned up.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

#include <functional>
#include <vector>

namespace engine {

class Node;
class Animation;
class Sprite;
class SpriteFrame;

class Action : public Ref {
public:
    // Copies with the same parameters, not started.
    virtual Action* clone() const = 0;
    virtual Action* reverse() const = 0;
    virtual bool isDone() const;
    virtual void startWithTarget(Node* target);
    virtual void stop();
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // t in [0, 1]: the action's progress.
    virtual void update(float t);

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Action() = default;
    Node* target_ = nullptr; // not retained: the node owns its actions' lifetime
    int tag_ = -1;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    // True for ActionInterval and its subclasses (a cheap check on the per-step path).
    virtual bool isInterval() const { return false; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override = 0;

protected:
    float duration_ = 0.f;
};

// Base class for actions that last a while. Subclasses override startWithTarget (call the
// base), update(t), stop (call the base), clone and reverse.
class ActionInterval : public FiniteTimeAction {
public:
    bool isInterval() const final { return true; }
    bool initWithDuration(float duration);
    bool isDone() const override;
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    float getElapsed() const { return elapsed_; }
    ActionInterval* clone() const override = 0;
    // The progress a step hands to update() once `elapsed` of `duration` has passed: code that
    // steps many timed changes in one pass uses it to land on the very values actions would.
    static float progressAt(float elapsed, float duration);
    ActionInterval* reverse() const override = 0;

protected:
    float elapsed_ = 0.f;
    bool firstTick_ = true;
};

// Runs once, on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return done_; }
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override = 0;

protected:
    bool done_ = false;
};

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo* clone() const override;
    MoveTo* reverse() const override; // a MoveTo has no reverse: returns a clone
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 start_, end_;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 delta_, start_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    ScaleTo* reverse() const override; // returns a clone
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaDegrees);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float delta_ = 0, start_ = 0;
};

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    RotateTo* clone() const override;
    RotateTo* reverse() const override; // returns a clone
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float end_ = 0, start_ = 0;
};

// Opacity from its current value to `to`.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    FadeTo* reverse() const override; // returns a clone
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // The opacity update(t) sets on a fade from `from` to `to`.
    static uint8_t opacityAt(uint8_t from, uint8_t to, float t);

protected:
    uint8_t from_ = 255, to_ = 0;
};

// Opacity from its current value to 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override; // a fade to 255
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override; // a fade to 0
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float) override {}
};

// Shows the animation's frames on a sprite target, each for the animation's delay.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;
    Animate* clone() const override;
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    // What create does, for actions built on this one.
    void initWithAnimation(Animation* animation);
    Animation* animation_ = nullptr;  // retained
    SpriteFrame* original_ = nullptr; // retained while running
    int lastFrame_ = -1;

private:
    // The last target looked at, and the sprite it is (null when it is none).
    struct {
        Node* target = nullptr;
        Sprite* sprite = nullptr;
    } spriteOf_;
};

// Runs actions one after another; a zero-length action (a call-back) runs in the same step as
// the end of the one before it.
class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A> static Sequence* create(FiniteTimeAction* first, A*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    ~Sequence() override;
    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    void update(float t) override;

protected:
    std::vector<FiniteTimeAction*> actions_; // retained
    size_t current_ = 0;
    float currentElapsed_ = 0.f;
    bool started_ = false;
    bool finished_ = false;
};

// Runs actions at the same time; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A> static Spawn* create(FiniteTimeAction* first, A*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    ~Spawn() override;
    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    std::vector<FiniteTimeAction*> actions_; // retained
};

// Repeats an interval action without end; never done.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }

protected:
    ActionInterval* inner_ = nullptr; // retained
};

// Repeats an action a number of times.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;

protected:
    FiniteTimeAction* inner_ = nullptr; // retained
    unsigned times_ = 1, done_ = 0;
    float innerElapsed_ = 0.f;
};

// A call-back with no argument.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    CallFunc* clone() const override;
    CallFunc* reverse() const override { return clone(); }
    void update(float t) override;

protected:
    std::function<void()> fn_;
};

// A call-back that receives the node running it.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override { return clone(); }
    void update(float t) override;

protected:
    std::function<void(Node*)> fn_;
};

// A call-back that receives the node running it and a data pointer given at creation.
class CallFuncND : public ActionInstant {
public:
    static CallFuncND* create(std::function<void(Node*, void*)> fn, void* data);
    CallFuncND* clone() const override;
    CallFuncND* reverse() const override { return clone(); }
    void update(float t) override;

protected:
    std::function<void(Node*, void*)> fn_;
    void* data_ = nullptr;
};

class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override { return clone(); }
    void update(float t) override;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    ActionInstant* reverse() const override;
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    ActionInstant* reverse() const override;
    void update(float t) override;
};

// Runs the actions of all nodes. Actions of a node that is not running are kept but not
// stepped.
class ActionManager {
public:
    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t numberOfRunningActionsInTarget(const Node* target) const;
    size_t totalActions() const;
    // Drops every action of every node (the app's reset).
    void removeAllActions();
    // One step of every action of every running node, in the order they were added.
    void update(float dt);

private:
    struct Entry {
        RefPtr<Action> action;
        Node* target;
        bool started;
        bool removed;
    };
    void markRemoved(Entry& entry);
    void sweep();
    std::vector<Entry> entries_;
    bool updating_ = false;
};

} // namespace engine
