// Scene transitions. A transition is a scene that shows the outgoing and incoming scenes for its
// duration and then makes the incoming scene the running one. Touches are off meanwhile.
#pragma once

#include "engine/core/Node.h"

namespace engine {

class Transition : public Scene {
public:
    Scene* getInScene() const { return in_.get(); }
    Scene* getOutScene() const { return out_.get(); }
    float getDuration() const { return duration_; }
    // 0..1 progress, for the renderer.
    float getProgress() const;
    bool isFinished() const { return finished_; }
    void onEnter() override;
    void onExit() override;
    // Steps the transition; the app calls it in the action phase.
    void advance(float dt);

protected:
    bool initWithDuration(float duration, Scene* in);
    virtual void finish();
    // Called with the progress when the transition starts (0), after each step and at the end
    // (1); subclasses move or fade the scenes here, independent of drawing.
    virtual void progressChanged(float progress) { (void)progress; }
    RefPtr<Scene> in_;
    RefPtr<Scene> out_;
    float duration_ = 0.f;
    float elapsed_ = 0.f;
    bool finished_ = false;
};

// The new scene moves in from the left edge over the old one.
class TransitionMoveInL : public Transition {
public:
    static TransitionMoveInL* create(float duration, Scene* scene);
    void visit(RenderContext& ctx, const Affine& parentToWorld, uint8_t parentOpacity) override;

protected:
    void progressChanged(float progress) override;
};

// A clockwise radial wipe from twelve o'clock reveals the new scene.
class TransitionProgressRadialCW : public Transition {
public:
    static TransitionProgressRadialCW* create(float duration, Scene* scene);
    void visit(RenderContext& ctx, const Affine& parentToWorld, uint8_t parentOpacity) override;
};

} // namespace engine
