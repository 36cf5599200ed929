/*
 * Steps the engine one frame at a time and checks on which step actions start, progress, finish
 * and fire their call-backs. The step counts rest on thirty frames a second, so an action of one
 * second ends on step 30. Tests run actions on a node of the running scene, step the driver, then
 * read the node's properties or the number of actions left. Two small subclasses record what can't
 * be read from outside: a node's destruction and the calls an action receives. The last test is
 * separate and compares a rounding shortcut with the standard library.
 */
#include "engine/core/Action.h"
#include "engine/core/App.h"
#include "engine/core/detail/RoundToByte.h"
#include "engine/headless/HeadlessDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Counts its own destruction so tests can tell a removed node really went away.
class TrackedNode : public Node {
public:
    // The counter is borrowed and is written in the destructor, so it must outlive the node.
    static TrackedNode* create(int* destroyed) {
        auto* n = createAutoreleased<TrackedNode>();
        n->destroyed_ = destroyed;
        return n;
    }
    ~TrackedNode() override {
        if (destroyed_)
            ++*destroyed_;
    }

private:
    int* destroyed_ = nullptr;
};

// What game code writes: an interval action with its own start, progress and stop.
class NudgeAction : public ActionInterval {
public:
    // The action is autoreleased, so a caller that wants to read it after it has finished must
    // hold its own reference. The log must not be null, because start and stop write to it
    // unchecked.
    static NudgeAction* create(float duration, std::vector<std::string>* log) {
        auto* a = new NudgeAction();
        a->initWithDuration(duration);
        a->log_ = log;
        a->autorelease();
        return a;
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        log_->push_back("start");
    }
    void update(float t) override { progress.push_back(t); }
    // Logs before the base class stops, while startWithTarget logs after the base class has
    // started, so both entries are written while the action is set up.
    void stop() override {
        log_->push_back("stop");
        ActionInterval::stop();
    }
    // The copy writes to the same log but begins with an empty progress list.
    NudgeAction* clone() const override { return create(duration_, log_); }
    // Recording has no direction, so a plain copy serves as the reverse.
    NudgeAction* reverse() const override { return clone(); }
    std::vector<float> progress;

private:
    std::vector<std::string>* log_ = nullptr;
};

class ActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        App::instance().runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    // Built before SetUp runs, so the App is ready when the scene starts. The two pointers below
    // don't own anything: the App holds the scene and the scene holds the node.
    HeadlessDriver driver;
    Scene* scene = nullptr;
    Node* node = nullptr;
};

TEST_F(ActionTest, ScaleToThenCallBackFiresInStepThirty) {
    int firedAt = 0;
    float scaleAtCallBack = 0.f;
    Node* receivedNode = nullptr;
    void* receivedData = nullptr;
    int data = 7;
    node->runAction(
        Sequence::create(ScaleTo::create(1.f, 2.f), CallFunc::create([&] {
                             // The frame in progress isn't counted yet: during the thirtieth step
                             // getTotalFrames() gives 29, hence the added one.
                             firedAt = int(App::instance().getTotalFrames()) + 1;
                             scaleAtCallBack = node->getScale();
                         }),
                         CallFuncN::create([&](Node* n) { receivedNode = n; }),
                         CallFuncND::create([&](Node*, void* d) { receivedData = d; }, &data)));
    // One step short of the full second, so the scale is still just under 2 and no call-back has
    // run. The next step finishes the scaling and all three call-backs together, as they take no
    // time.
    driver.step(29);
    EXPECT_EQ(firedAt, 0);
    EXPECT_LT(node->getScale(), 2.f);
    driver.step(1);
    EXPECT_EQ(firedAt, 30);
    EXPECT_EQ(scaleAtCallBack, 2.f);
    EXPECT_EQ(receivedNode, node);
    EXPECT_EQ(receivedData, &data);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, IntervalActionsEndOnTheCeilingStep) {
    struct Case {
        float duration;
        int steps;
    };
    // Steps are the duration times 30, rounded up, and at least one: 0.35 s is 10.5 frames and so
    // takes 11 steps, while a zero duration still takes one.
    const Case cases[] = {{0.f, 1}, {0.1f, 3}, {1.f / 3.f, 10}, {0.35f, 11}, {0.5f, 15}, {2.f, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        node->runAction(DelayTime::create(c.duration));
        driver.step(c.steps - 1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        driver.step(1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, ActionRunDuringAFrameFirstStepsInTheNextFrame) {
    // Run from a scheduled update (after the action phase) and from an action's call-back
    // (during it): neither moves the node in the frame it was run in.
    node->schedule([this](float) { node->runAction(MoveBy::create(1.f, Vec2(30, 0))); }, 0.f,
                   "late");
    driver.step(1);
    // With an interval of 0 the call-back runs in every frame, so it would start a second move in
    // the next step if it stayed scheduled. One move of 30 points in a second then gives 1 point
    // per step.
    node->unschedule("late");
    EXPECT_EQ(node->getPositionX(), 0.f);
    driver.step(1);
    EXPECT_NEAR(node->getPositionX(), 1.f, 1e-4f);

    Node* other = Node::create();
    scene->addChild(other);
    other->runAction(
        CallFunc::create([other] { other->runAction(MoveBy::create(1.f, Vec2(0, 30))); }));
    driver.step(1);
    EXPECT_EQ(other->getPositionY(), 0.f);
    driver.step(1);
    EXPECT_NEAR(other->getPositionY(), 1.f, 1e-4f);
}

TEST_F(ActionTest, SequenceOfRotateMoveFadeEndsExactlyOnItsTargets) {
    node->setRotation(10.f);
    node->runAction(Sequence::create(RotateBy::create(0.5f, 90.f),
                                     MoveTo::create(0.7f, Vec2(123.4f, 56.7f)),
                                     FadeOut::create(0.3f), RotateTo::create(0.2f, 45.f)));
    // The parts take 15, 21, 9 and 6 steps, 51 in all. The comparisons are exact because each part
    // must land on its target and not merely near it; the first goes from 10 to 10 + 90 = 100
    // degrees.
    driver.step(15);
    EXPECT_EQ(node->getRotation(), 100.f);
    driver.step(21);
    EXPECT_EQ(node->getPosition(), Vec2(123.4f, 56.7f));
    driver.step(9);
    EXPECT_EQ(node->getOpacity(), 0);
    driver.step(6);
    EXPECT_EQ(node->getRotation(), 45.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatForeverKeepsGoingAndRepeatStops) {
    node->runAction(RepeatForever::create(RotateBy::create(1.f, 360.f)));
    Node* mover = Node::create();
    scene->addChild(mover);
    mover->runAction(Repeat::create(MoveBy::create(0.5f, Vec2(10, 0)), 3));
    // Ten seconds: ten full turns make 3600 degrees, as the rotation isn't wrapped at 360. The
    // mover's three rounds of 0.5 s end after 45 steps, at 30 points. Small errors add up over
    // many rounds, hence the tolerances.
    driver.step(300);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_NEAR(node->getRotation(), 3600.f, 0.05f);
    EXPECT_EQ(mover->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(mover->getPositionX(), 30.f, 1e-4f);
    driver.step(15);
    EXPECT_NEAR(node->getRotation(), 3780.f, 0.05f);
}

TEST_F(ActionTest, CallBackMayRemoveItsOwnNodeOrASibling) {
    struct Case {
        const char* name;
        bool removeSelf;
        bool siblingFirst; // the sibling's actions were added before the remover's
    };
    const Case cases[] = {
        {"self", true, false}, {"later sibling", false, false}, {"earlier sibling", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int destroyed = 0;
        TrackedNode* remover = TrackedNode::create(&destroyed);
        TrackedNode* sibling = TrackedNode::create(&destroyed);
        scene->addChild(remover);
        scene->addChild(sibling);
        // Called before or after the remover's runAction, so the removed sibling's entry is tried
        // on both sides of the one being run.
        auto siblingMoves = [&] { sibling->runAction(MoveBy::create(1.f, Vec2(0, 30))); };
        if (c.siblingFirst)
            siblingMoves();
        Node* victim = c.removeSelf ? static_cast<Node*>(remover) : sibling;
        remover->runAction(
            Sequence::create(MoveBy::create(0.1f, Vec2(5, 0)),
                             CallFunc::create([victim] { victim->removeFromParent(); }),
                             MoveBy::create(1.f, Vec2(5, 0))));
        if (!c.siblingFirst)
            siblingMoves();
        // The first move lasts 0.1 s, so the call-back fires on the third step. The victim must be
        // destroyed by the end of that step, even when it owns the very sequence that is calling
        // back.
        driver.step(3);
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(App::instance().getActionManager().totalActions(), 1u)
            << "the survivor keeps its action";
        // Long enough for whichever action survived to finish. The counter belongs to this round
        // of the loop, so both nodes have to be gone before the round ends.
        driver.step(40);
        scene->removeAllChildren();
        driver.step(1);
        EXPECT_EQ(destroyed, 2);
        EXPECT_EQ(App::instance().getActionManager().totalActions(), 0u);
    }
}

TEST_F(ActionTest, CallBackMayStopActionsAndRunNewOnes) {
    node->runAction(MoveBy::create(1.f, Vec2(30, 0)));
    node->runAction(CallFuncN::create([](Node* n) {
        n->stopAllActions();
        n->runAction(ScaleTo::create(0.1f, 3.f));
    }));
    driver.step(1);
    EXPECT_EQ(node->getScale(), 1.f); // the new action waits for the next frame
    // Read back rather than computed, so the test holds whether or not the move had its first step
    // before it was stopped.
    const float x = node->getPositionX();
    driver.step(3);
    EXPECT_EQ(node->getPositionX(), x);
    EXPECT_EQ(node->getScale(), 3.f);
}

TEST_F(ActionTest, ActionsOfANodeOutsideTheSceneWaitUntilItEnters) {
    Node* outside = Node::create();
    // The node has no parent to keep it alive during the 20 steps, so the test holds a reference
    // until the scene has taken it over.
    outside->retain();
    outside->runAction(MoveTo::create(0.5f, Vec2(50, 0)));
    driver.step(20);
    EXPECT_EQ(outside->getPositionX(), 0.f);
    scene->addChild(outside);
    outside->release();
    // The 20 steps spent outside the scene don't count: the half second needs 14 + 1 steps from
    // the moment the node enters.
    driver.step(14);
    EXPECT_LT(outside->getPositionX(), 50.f);
    driver.step(1);
    EXPECT_EQ(outside->getPositionX(), 50.f);
}

TEST_F(ActionTest, SubclassedIntervalActionSeesStartProgressAndStop) {
    std::vector<std::string> log;
    RefPtr<NudgeAction> nudge(NudgeAction::create(0.1f, &log)); // read after the manager drops it
    node->runAction(nudge.get());
    // Two steps more than the action needs, so a second stop or a late update would show in the
    // log or the progress list.
    driver.step(5);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "stop"}));
    ASSERT_EQ(nudge->progress.size(), 3u);
    EXPECT_NEAR(nudge->progress[0], 1.f / 3.f, 1e-4f);
    EXPECT_EQ(nudge->progress[2], 1.f);
}

TEST_F(ActionTest, SpawnRunsPartsTogetherAndEndsWithTheLongest) {
    node->runAction(Spawn::create(MoveTo::create(0.5f, Vec2(10, 20)), ScaleTo::create(1.f, 0.5f)));
    // Half a second ends the move while the scaling is only halfway, so the spawn has to go on for
    // 15 more steps.
    driver.step(15);
    EXPECT_EQ(node->getPosition(), Vec2(10, 20));
    EXPECT_GT(node->getScale(), 0.5f);
    driver.step(15);
    EXPECT_EQ(node->getScale(), 0.5f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

} // namespace

// Fades and label pixels round with a shortcut that must equal clamping std::lround: checked
// densely over the range and on both sides of every half and every whole number.
TEST(RoundToByteTest, EqualsClampedLround) {
    // Clamps before narrowing, as a value such as 256 would otherwise wrap to 0 in a uint8_t.
    auto reference = [](float v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); };
    // Covers -4 to 300 in steps of 1/1024, each of which a float holds exactly.
    for (int i = -4096; i <= 300 * 1024; ++i) {
        const float v = float(i) / 1024.f;
        ASSERT_EQ(detail::roundToByte(v), reference(v)) << v;
    }
    // Takes each edge with its nearest float on either side: just below 0.5 must give 0, while 0.5
    // itself gives 1.
    for (int k = -2; k <= 300; ++k)
        for (float edge : {float(k), float(k) + 0.5f})
            for (float v : {std::nextafter(edge, -1e9f), edge, std::nextafter(edge, 1e9f)})
                ASSERT_EQ(detail::roundToByte(v), reference(v)) << v;
    // Values this large don't fit in a long, so lround can't serve as the reference and the
    // results are written out.
    EXPECT_EQ(detail::roundToByte(1e-30f), 0);
    EXPECT_EQ(detail::roundToByte(1e30f), 255);
    EXPECT_EQ(detail::roundToByte(-1e30f), 0);
}
