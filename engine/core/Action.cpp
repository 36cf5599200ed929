/*
 * Changes a node over time: startWithTarget() notes the node and its present state, step(dt) moves
 * the clock, and update(t) applies progress from 0 to 1. Starting must come before stepping,
 * because most actions read their start values there. Timed actions turn elapsed time into
 * progress, while instant ones call update() once per start. Sequence, Spawn and the two repeats
 * retain inner actions and drive them through the same start, step, isDone and stop calls. The
 * create() functions return autoreleased objects, so whoever wants to keep one must retain it.
 */
#include "engine/core/Action.h"

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "engine/core/detail/ActionTime.h"
#include "engine/core/detail/RoundToByte.h"

#include <algorithm>
#include <cmath>

namespace engine {

using detail::kActionTimeTolerance;
using detail::reachedEnd;

namespace {

// A lerp whose end point is exact: actions must land precisely on their targets, and
// a + (b - a) * 1 is not always b in floating point.
float lerpExact(float from, float to, float t) {
    return t >= 1.f ? to : from + (to - from) * t;
}

template <class T> T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

} // namespace

// --- Action ---

bool Action::isDone() const {
    return true;
}

void Action::startWithTarget(Node* target) {
    target_ = target;
}

// With the target cleared, the updates below that test target_ do nothing, and a Sequence or
// Repeat that is stopped from inside its own step breaks off its loop.
void Action::stop() {
    target_ = nullptr;
}

void Action::update(float) {}

// --- ActionInterval ---

bool ActionInterval::initWithDuration(float duration) {
    // A negative duration counts as zero, which is allowed: such an action finishes with its first
    // step.
    duration_ = std::max(0.f, duration);
    elapsed_ = 0.f;
    firstTick_ = true;
    return true;
}

bool ActionInterval::isDone() const {
    // The flag keeps a zero-length action from counting as done before it was ever stepped, which
    // would skip its effect.
    return !firstTick_ && reachedEnd(elapsed_, duration_);
}

// Resets the clock as well as the target, so the same object can run again; Repeat and
// RepeatForever rely on this.
void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.f;
    firstTick_ = true;
}

// At the end this returns exactly 1, which lets lerpExact() give the exact end value. Before that
// it is a plain share: 0.5 seconds into a 2-second action gives 0.25.
float ActionInterval::progressAt(float elapsed, float duration) {
    float t = reachedEnd(elapsed, duration) ? 1.f : elapsed / duration;
    return std::clamp(t, 0.f, 1.f);
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    firstTick_ = false;
    update(progressAt(elapsed_, duration_));
}

// --- ActionInstant ---

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // Arms the action again, so an instant inside a repeat fires once per round.
    done_ = false;
}

void ActionInstant::step(float) {
    if (done_)
        return;
    // Done before the call: a call-back that stops or re-runs things sees a finished action.
    done_ = true;
    update(1.f);
}

// --- MoveTo / MoveBy ---

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo();
    a->initWithDuration(duration);
    a->end_ = position;
    return autoreleased(a);
}
MoveTo* MoveTo::clone() const {
    return create(duration_, end_);
}
// The start is unknown until the action runs, so there is nothing to go back to: the reverse is
// the same move. ScaleTo, RotateTo and FadeTo do likewise.
MoveTo* MoveTo::reverse() const {
    return clone();
}
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read when the move starts, not when it is created, so a move inside a Sequence begins where
    // the part before it left the node.
    start_ = target->getPosition();
}
void MoveTo::update(float t) {
    if (target_)
        target_->setPosition(lerpExact(start_.x, end_.x, t), lerpExact(start_.y, end_.y, t));
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy();
    a->initWithDuration(duration);
    a->delta_ = delta;
    return autoreleased(a);
}
MoveBy* MoveBy::clone() const {
    return create(duration_, delta_);
}
MoveBy* MoveBy::reverse() const {
    return create(duration_, delta_ * -1.f);
}
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
// The position is worked out from the start each time instead of being added up, so rounding
// errors do not build up. From x 100 with a delta of 50, halfway gives 125. Anything else that
// moves the node meanwhile is overwritten.
void MoveBy::update(float t) {
    if (target_)
        target_->setPosition(lerpExact(start_.x, start_.x + delta_.x, t),
                             lerpExact(start_.y, start_.y + delta_.y, t));
}

// --- ScaleTo ---

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleTo();
    a->initWithDuration(duration);
    a->endX_ = scaleX;
    a->endY_ = scaleY;
    return autoreleased(a);
}
ScaleTo* ScaleTo::clone() const {
    return create(duration_, endX_, endY_);
}
ScaleTo* ScaleTo::reverse() const {
    return clone();
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (target_)
        target_->setScale(lerpExact(startX_, endX_, t), lerpExact(startY_, endY_, t));
}

// --- RotateBy / RotateTo ---

RotateBy* RotateBy::create(float duration, float deltaDegrees) {
    auto* a = new RotateBy();
    a->initWithDuration(duration);
    a->delta_ = deltaDegrees;
    return autoreleased(a);
}
RotateBy* RotateBy::clone() const {
    return create(duration_, delta_);
}
RotateBy* RotateBy::reverse() const {
    return create(duration_, -delta_);
}
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}
// The turn is not shortened: a delta of 720 goes round twice, unlike RotateTo.
void RotateBy::update(float t) {
    if (target_)
        target_->setRotation(lerpExact(start_, start_ + delta_, t));
}

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo();
    a->initWithDuration(duration);
    a->end_ = degrees;
    return autoreleased(a);
}
RotateTo* RotateTo::clone() const {
    return create(duration_, end_);
}
RotateTo* RotateTo::reverse() const {
    return clone();
}
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}
void RotateTo::update(float t) {
    if (!target_)
        return;
    // The short way round; the end lands on the target angle modulo 360.
    float diff = std::fmod(end_ - start_, 360.f);
    // From 350 to 10 the difference is -340, which becomes 20: the node turns forward to 370, the
    // same angle as 10. A difference of exactly 180 either way is kept as it is.
    if (diff > 180.f)
        diff -= 360.f;
    else if (diff < -180.f)
        diff += 360.f;
    float finalAngle = start_ + diff;
    target_->setRotation(lerpExact(start_, finalAngle, t));
}

// --- FadeTo / FadeOut / FadeIn ---

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo();
    a->initWithDuration(duration);
    a->to_ = opacity;
    return autoreleased(a);
}
FadeTo* FadeTo::clone() const {
    return create(duration_, to_);
}
FadeTo* FadeTo::reverse() const {
    return clone();
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}
// From 200 to 100 at a quarter of the time gives 175. The sum is done in floating point and turned
// into a byte only at the end.
uint8_t FadeTo::opacityAt(uint8_t from, uint8_t to, float t) {
    return detail::roundToByte(lerpExact(float(from), float(to), t));
}
void FadeTo::update(float t) {
    if (target_)
        target_->setOpacity(opacityAt(from_, to_, t));
}

// Only the end value is fixed; the fade starts from whatever opacity the node has when the action
// starts.
FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    a->initWithDuration(duration);
    a->to_ = 0;
    return autoreleased(a);
}
FadeOut* FadeOut::clone() const {
    return create(duration_);
}
// Goes to full opacity, not to the opacity the node had before it faded out.
FadeTo* FadeOut::reverse() const {
    return FadeTo::create(duration_, 255);
}

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    a->initWithDuration(duration);
    a->to_ = 255;
    return autoreleased(a);
}
FadeIn* FadeIn::clone() const {
    return create(duration_);
}
FadeTo* FadeIn::reverse() const {
    return FadeTo::create(duration_, 0);
}

// --- DelayTime ---

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime();
    a->initWithDuration(duration);
    return autoreleased(a);
}
DelayTime* DelayTime::clone() const {
    return create(duration_);
}
DelayTime* DelayTime::reverse() const {
    return clone();
}

// --- Animate ---

Animate* Animate::create(Animation* animation) {
    auto* a = new Animate();
    a->initWithAnimation(animation);
    return autoreleased(a);
}

// The new animation is retained before the old one is released, so passing the one already held
// cannot free it in between. A null animation gives a zero-length action that shows nothing.
void Animate::initWithAnimation(Animation* animation) {
    initWithDuration(animation ? animation->getDuration() : 0.f);
    if (animation)
        animation->retain();
    if (animation_)
        animation_->release();
    animation_ = animation;
}

// An action destroyed without stop() still holds the saved frame. It is released here but not put
// back on the sprite.
Animate::~Animate() {
    if (original_)
        original_->release();
    if (animation_)
        animation_->release();
}

// The copy shares the animation and has its own playing state.
Animate* Animate::clone() const {
    return create(animation_);
}

Animate* Animate::reverse() const {
    if (!animation_)
        return clone();
    // The frames are listed last to first in a new animation, which leaves the one in use
    // untouched. Delay, loops and the restore setting are carried over.
    std::vector<SpriteFrame*> frames;
    for (auto it = animation_->getFrames().rbegin(); it != animation_->getFrames().rend(); ++it)
        frames.push_back(it->get());
    Animation* reversed = Animation::createWithSpriteFrames(frames, animation_->getDelayPerUnit());
    reversed->setLoops(animation_->getLoops());
    reversed->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return create(reversed);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // A frame saved by an earlier run that was started again without stop() is let go before a new
    // one is saved.
    if (original_) {
        original_->release();
        original_ = nullptr;
    }
    lastFrame_ = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    spriteOf_.target = target;
    spriteOf_.sprite = sprite;
    if (!sprite || !animation_ || animation_->getFrames().empty())
        return;
    if (animation_->getRestoreOriginalFrame() && sprite->getSpriteFrame()) {
        // Saved before the first frame replaces it below, and retained because the sprite may hold
        // the only other reference.
        original_ = sprite->getSpriteFrame();
        original_->retain();
    }
    // The first frame shows from the start; frame i takes over once i delays have passed.
    sprite->setSpriteFrame(animation_->getFrames().front().get());
    // Records that frame 0 is showing, so update() does not set it a second time.
    lastFrame_ = 0;
}

// The original frame goes back before the base stop(), which clears the target this needs.
void Animate::stop() {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (sprite && original_)
        sprite->setSpriteFrame(original_);
    if (original_) {
        original_->release();
        original_ = nullptr;
    }
    ActionInterval::stop();
}

void Animate::update(float t) {
    // The type of the target is looked up once for each target, not at every step.
    if (target_ != spriteOf_.target) {
        // A target cleared by stop() also comes through here: casting null gives null, and the
        // check below returns.
        spriteOf_.target = target_;
        spriteOf_.sprite = dynamic_cast<Sprite*>(target_);
    }
    Sprite* sprite = spriteOf_.sprite;
    if (!sprite || !animation_ || animation_->getFrames().empty())
        return;
    const auto& frames = animation_->getFrames();
    const long perLoop = static_cast<long>(frames.size());
    // Frames are counted over all loops, with a loop count below 1 taken as 1. With 4 frames and 2
    // loops the total is 8: progress 0.6 gives 4.8, so index 4, which is frame 0 of the second
    // loop. At progress 1 the index is 7, the last frame. The tolerance lets a time that falls
    // just short of a frame boundary through rounding count as having reached it.
    const long total = perLoop * std::max(1L, static_cast<long>(animation_->getLoops()));
    long index = t >= 1.f ? total - 1
                          : static_cast<long>(std::floor(t * float(total) + kActionTimeTolerance));
    index = std::clamp(index, 0L, total - 1) % perLoop;
    if (index != lastFrame_) {
        sprite->setSpriteFrame(frames[static_cast<size_t>(index)].get());
        lastFrame_ = static_cast<int>(index);
    }
}

// --- Sequence ---

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence();
    float total = 0.f;
    for (FiniteTimeAction* a : actions) {
        // Null entries are skipped, so a caller can pass an optional part without checking it.
        if (!a)
            continue;
        a->retain();
        s->actions_.push_back(a);
        total += a->getDuration();
    }
    s->initWithDuration(total);
    return autoreleased(s);
}

Sequence::~Sequence() {
    for (FiniteTimeAction* a : actions_)
        a->release();
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    // Parts are cloned, not shared, because each one holds its own clock and target.
    for (FiniteTimeAction* a : actions_)
        copies.push_back(a->clone());
    return create(copies);
}

// The order is turned round and each part is reversed too: a move by 50 followed by a fade becomes
// the reversed fade, then a move by -50.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it)
        reversed.push_back((*it)->reverse());
    return create(reversed);
}

// No part is started here. Each starts in step() when its turn comes, so it reads the state its
// predecessors left. An empty sequence is finished at once.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentElapsed_ = 0.f;
    started_ = false;
    finished_ = actions_.empty();
}

// Only the part now running is stopped: earlier ones were stopped when they ended, and later ones
// have not started.
void Sequence::stop() {
    if (!finished_ && started_ && current_ < actions_.size())
        actions_[current_]->stop();
    started_ = false;
    ActionInterval::stop();
}

// Goes by the parts and not by the clock, so a call-back at the very end still runs before the
// sequence counts as done.
bool Sequence::isDone() const {
    return finished_;
}

void Sequence::step(float dt) {
    firstTick_ = false;
    if (finished_)
        return;
    elapsed_ += dt;
    float remaining = dt;
    // Time left over by one part goes to the next within the same step. With a delay of 0.1, a
    // call-back and a move, a step of 0.25 ends the delay, fires the call-back and gives the move
    // 0.15.
    while (current_ < actions_.size()) {
        FiniteTimeAction* action = actions_[current_];
        if (!started_) {
            action->startWithTarget(target_);
            started_ = true;
        }
        // An action that begins exactly at the end of a step starts now (so it picks up the
        // state its predecessor left) but takes its first step in the next frame.
        if (remaining <= 0.f && !detail::isZeroLength(action))
            break;
        remaining = detail::stepChild(action, remaining);
        if (!action->isDone())
            break;
        // Stopped before the next part starts, so that an Animate has put its original frame back
        // by then.
        action->stop();
        started_ = false;
        ++current_;
        // A call-back took the node out of the scene: nothing more runs on it.
        if (!target_ || !target_->isRunning())
            break;
    }
    finished_ = current_ >= actions_.size();
}

// Used when the sequence is driven by progress instead of time: the progress becomes the step
// still missing. With a duration of 2, 0.5 elapsed and progress 0.5, the goal is 1 and the step is
// 0.5. Going backwards does nothing. At progress 1 an unfinished sequence is stepped even by 0, so
// zero-length parts at its end still run.
void Sequence::update(float t) {
    float goal = t >= 1.f ? duration_ : t * duration_;
    float delta = goal - elapsed_;
    if (delta > 0.f || (t >= 1.f && !finished_))
        step(std::max(0.f, delta));
}

// --- Spawn ---

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn();
    float longest = 0.f;
    for (FiniteTimeAction* a : actions) {
        if (!a)
            continue;
        a->retain();
        s->actions_.push_back(a);
        // The parts run side by side, so the longest one sets the duration.
        longest = std::max(longest, a->getDuration());
    }
    s->initWithDuration(longest);
    return autoreleased(s);
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : actions_)
        a->release();
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* a : actions_)
        copies.push_back(a->clone());
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (FiniteTimeAction* a : actions_)
        reversed.push_back(a->reverse());
    return create(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // All parts start together and read the node's state before any of them changes it.
    for (FiniteTimeAction* a : actions_)
        a->startWithTarget(target);
}

void Spawn::stop() {
    for (FiniteTimeAction* a : actions_)
        a->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    // The full duration is used at the end, not a product that rounding might leave a little
    // short.
    const float time = t >= 1.f ? duration_ : t * duration_;
    for (FiniteTimeAction* a : actions_) {
        if (a->isDone())
            continue;
        if (auto* interval = dynamic_cast<ActionInterval*>(a)) {
            // Each part runs on the spawn's clock and stops at its own end.
            float goal = std::min(time, interval->getDuration());
            // With parts of 1 and 2 seconds, at 1.5 seconds the goals are 1 and 1.5. A part that
            // has no time to catch up is still stepped if it has zero length, or at the spawn's
            // end, so that it can finish.
            float delta = goal - interval->getElapsed();
            if (delta > 0.f || detail::isZeroLength(interval) || t >= 1.f)
                interval->step(std::max(0.f, delta));
        } else {
            // An instant part ignores the time and runs on the spawn's first update; after that
            // the isDone() test above skips it.
            a->step(0.f);
        }
    }
}

// --- RepeatForever ---

RepeatForever* RepeatForever::create(ActionInterval* action) {
    auto* r = new RepeatForever();
    // The duration is that of a single round.
    r->initWithDuration(action ? action->getDuration() : 0.f);
    r->inner_ = action;
    if (action)
        action->retain();
    return autoreleased(r);
}

RepeatForever::~RepeatForever() {
    if (inner_)
        inner_->release();
}

RepeatForever* RepeatForever::clone() const {
    return create(inner_ ? inner_->clone() : nullptr);
}
RepeatForever* RepeatForever::reverse() const {
    return create(inner_ ? inner_->reverse() : nullptr);
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (inner_)
        inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    firstTick_ = false;
    if (!inner_)
        return;
    elapsed_ += dt;
    // Time beyond the end of a round goes into the next one, so the rhythm does not drift: with an
    // inner action of 0.5, a step of 0.7 ends one round and puts 0.2 into the next.
    float remaining = detail::stepChild(inner_, dt);
    // Bounded: a very short inner action may end several times in one step, a zero-length one
    // runs once per step.
    for (int round = 0; inner_->isDone() && round < 1000; ++round) {
        inner_->stop();
        // Starting again reads the node's state anew, so a repeated MoveBy goes on from where the
        // last round ended.
        inner_->startWithTarget(target_);
        if (remaining <= 0.f || detail::isZeroLength(inner_))
            break;
        remaining = detail::stepChild(inner_, remaining);
    }
}

// --- Repeat ---

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    auto* r = new Repeat();
    r->initWithDuration(action ? action->getDuration() * float(times) : 0.f);
    r->inner_ = action;
    // No action means no rounds, so isDone() is true from the start and step() returns before it
    // touches inner_.
    r->times_ = action ? times : 0;
    if (action)
        action->retain();
    return autoreleased(r);
}

Repeat::~Repeat() {
    if (inner_)
        inner_->release();
}

Repeat* Repeat::clone() const {
    return create(inner_ ? inner_->clone() : nullptr, times_);
}
Repeat* Repeat::reverse() const {
    return create(inner_ ? inner_->reverse() : nullptr, times_);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    innerElapsed_ = 0.f;
    // Not started when there are no rounds to run, because step() would then never stop it.
    if (inner_ && times_ > 0)
        inner_->startWithTarget(target);
}

void Repeat::stop() {
    // After the last round step() has already stopped the inner action, so it is not stopped
    // twice.
    if (inner_ && !isDone())
        inner_->stop();
    ActionInterval::stop();
}

bool Repeat::isDone() const {
    return done_ >= times_;
}

void Repeat::step(float dt) {
    firstTick_ = false;
    if (isDone())
        return;
    elapsed_ += dt;
    float remaining = dt;
    while (true) {
        remaining = detail::stepChild(inner_, remaining);
        if (!inner_->isDone())
            break;
        inner_->stop();
        ++done_;
        // Checked before the inner action starts again: after the last round, or once a call-back
        // has stopped this action or taken the node out of the scene, no new round begins.
        if (isDone() || !target_ || !target_->isRunning())
            break;
        inner_->startWithTarget(target_);
        // With no time left, an inner action with a length waits for the next step. A zero-length
        // one goes on, so a call-back repeated 3 times fires 3 times in one step.
        if (remaining <= 0.f && !detail::isZeroLength(inner_))
            break;
    }
}

// --- call-backs and small instant actions ---

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc();
    a->fn_ = std::move(fn);
    return autoreleased(a);
}
// The function object is copied, along with anything it captured by value.
CallFunc* CallFunc::clone() const {
    return create(fn_);
}
void CallFunc::update(float) {
    if (fn_)
        fn_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    auto* a = new CallFuncN();
    a->fn_ = std::move(fn);
    return autoreleased(a);
}
CallFuncN* CallFuncN::clone() const {
    return create(fn_);
}
void CallFuncN::update(float) {
    if (fn_)
        fn_(target_);
}

// The data pointer is passed on as it is and not owned, so what it points to must stay valid until
// the action, and any clone of it, has run.
CallFuncND* CallFuncND::create(std::function<void(Node*, void*)> fn, void* data) {
    auto* a = new CallFuncND();
    a->fn_ = std::move(fn);
    a->data_ = data;
    return autoreleased(a);
}
CallFuncND* CallFuncND::clone() const {
    return create(fn_, data_);
}
void CallFuncND::update(float) {
    if (fn_)
        fn_(target_, data_);
}

RemoveSelf* RemoveSelf::create() {
    return autoreleased(new RemoveSelf());
}
RemoveSelf* RemoveSelf::clone() const {
    return create();
}
// Once the node has left the scene, Sequence::step() breaks off, so parts placed after this one do
// not run. It belongs last.
void RemoveSelf::update(float) {
    if (target_)
        target_->removeFromParent();
}

Show* Show::create() {
    return autoreleased(new Show());
}
Show* Show::clone() const {
    return create();
}
// The opposite action stands in for an undo: it shows or hides outright and does not bring back
// the visibility the node had before.
ActionInstant* Show::reverse() const {
    return Hide::create();
}
void Show::update(float) {
    if (target_)
        target_->setVisible(true);
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}
Hide* Hide::clone() const {
    return create();
}
ActionInstant* Hide::reverse() const {
    return Show::create();
}
void Hide::update(float) {
    if (target_)
        target_->setVisible(false);
}

} // namespace engine
