/*
 * Runs node updates, keyed timers and the main thread queue through whole frames instead of
 * calling the scheduler by hand. Each test starts a new scene on the App singleton, and the
 * headless driver then steps a given number of frames of 1/30 s, which makes tick counts and
 * positions exact to work out.
 */
#include "engine/core/Scheduler.h"
#include "engine/core/App.h"
#include "engine/headless/HeadlessDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

class LoggingNode : public Node {
public:
    static LoggingNode* create(std::string name, std::vector<std::string>* log) {
        auto* n = createAutoreleased<LoggingNode>();
        n->setName(std::move(name));
        n->log_ = log;
        return n;
    }
    void update(float dt) override {
        // Every result below counts on this fixed frame time, so each update checks it.
        EXPECT_FLOAT_EQ(dt, 1.f / 30.f);
        log_->push_back(getName());
        if (onUpdate)
            onUpdate();
    }
    // Runs after the name is logged, so a change it makes to the schedule shows only in what
    // follows this node.
    std::function<void()> onUpdate;

private:
    std::vector<std::string>* log_ = nullptr;
};

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        App::instance().runWithScene(scene);
    }
    std::vector<std::string> log;
    HeadlessDriver driver;
    Scene* scene = nullptr;
};

TEST_F(SchedulerTest, UpdatesRunInSchedulingOrderOnlyWhileRunning) {
    LoggingNode* b = LoggingNode::create("b", &log);
    LoggingNode* a = LoggingNode::create("a", &log);
    RefPtr<LoggingNode> c(LoggingNode::create("c", &log)); // kept past the frame's drain
    scene->addChild(a);
    scene->addChild(b);
    // b is scheduled first though a was added to the scene first, so the log tells scheduling
    // order from child order.
    b->scheduleUpdate();
    a->scheduleUpdate();
    c->scheduleUpdate(); // not in the scene yet
    driver.step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
    log.clear();
    // One update unschedules a later one and brings in a new node: the change shows next frame
    // for the newcomer, at once for the removed one.
    b->onUpdate = [&] {
        a->unscheduleUpdate();
        scene->addChild(c.get());
    };
    driver.step(1);
    // The log was cleared, so this is a single step: b ran, a was already off the schedule, and c
    // ran after it.
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c"}));
}

TEST_F(SchedulerTest, KeyedTimersRepeatReplaceAndRunOnce) {
    Node* owner = Node::create();
    scene->addChild(owner);
    int ticks = 0, once = 0, replaced = 0;
    owner->schedule([&](float) { ++ticks; }, 0.1f, "tick");
    owner->scheduleOnce([&](float) { ++once; }, 0.5f, "once");
    owner->schedule([&](float) { ++replaced; }, 0.f, "swap");
    // Same owner and same key, so this timer takes the place of the first. Interval 0 fires on
    // each frame: 30 * 100 = 3000, while a surviving first timer would add 30 more.
    owner->schedule([&](float) { replaced += 100; }, 0.f, "swap");
    driver.step(30);
    // 30 frames make one second, which holds ten intervals of 0.1 s.
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(replaced, 3000);
    EXPECT_FALSE(App::instance().getScheduler().isScheduled("once", owner));
    owner->unschedule("tick");
    driver.step(30);
    EXPECT_EQ(ticks, 10);
}

TEST_F(SchedulerTest, StoppedAnimationStillRunsTheMainThreadQueue) {
    Node* node = Node::create();
    scene->addChild(node);
    int updates = 0;
    node->schedule([&](float) { ++updates; }, 0.f, "count");
    node->runAction(MoveBy::create(1.f, Vec2(30, 0)));
    driver.step(3);
    App::instance().stopAnimation();
    int queued = 0;
    App::instance().getScheduler().performOnMainThread([&] { ++queued; });
    driver.step(10);
    EXPECT_EQ(queued, 1);
    EXPECT_EQ(updates, 3);
    // 30 units in 30 frames is one unit a frame. The ten stopped frames add nothing, neither to
    // the action nor to the timer or the frame total.
    EXPECT_NEAR(node->getPositionX(), 3.f, 1e-4f);
    EXPECT_EQ(App::instance().getTotalFrames(), 3u);
    App::instance().startAnimation();
    driver.step(1);
    EXPECT_EQ(updates, 4);
    // One more unit and not eleven: the time spent stopped is not caught up.
    EXPECT_NEAR(node->getPositionX(), 4.f, 1e-4f);
}

TEST_F(SchedulerTest, CallsFromManyThreadsAllRunOnTheMainThread) {
    const std::thread::id mainThread = std::this_thread::get_id();
    Scheduler& scheduler = App::instance().getScheduler();
    int ran = 0, offMain = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i)
                scheduler.performOnMainThread([&] {
                    ++ran; // unsynchronised on purpose: only the main thread may touch it
                    if (std::this_thread::get_id() != mainThread)
                        ++offMain;
                });
        });
    // Frames run while the threads are still posting.
    while (ran < 4000) {
        // The queued calls run inside step on this thread, so the loop may read the counter
        // without a lock.
        driver.step(1);
        if (ran < 4000)
            std::this_thread::yield();
    }
    for (auto& t : threads)
        t.join();
    // With all threads joined nothing more can be posted, so after this step the queue must be
    // empty.
    driver.step(1);
    EXPECT_EQ(ran, 4000);
    EXPECT_EQ(offMain, 0);
    EXPECT_EQ(scheduler.pendingMainThreadCount(), 0u);
}

TEST_F(SchedulerTest, WorkQueuedByQueuedWorkRunsNextFrame) {
    Scheduler& scheduler = App::instance().getScheduler();
    std::vector<int> order;
    scheduler.performOnMainThread([&] {
        order.push_back(1);
        // Posted while the queue is being run. It has to wait for the next frame, or work that
        // posts itself again could keep a frame from ever ending.
        scheduler.performOnMainThread([&] { order.push_back(2); });
    });
    driver.step(1);
    EXPECT_EQ(order, (std::vector<int>{1}));
    driver.step(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

} // namespace
