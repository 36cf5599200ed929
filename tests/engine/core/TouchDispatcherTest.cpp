/*
 * Sends touches through the app's TouchDispatcher and checks which listeners hear them, in what
 * order and with which ids. The fixture runs an empty scene; tests hang nodes on it and tie
 * listeners to those nodes, whose place in draw order sets the listeners' rank. Listeners append
 * short strings to a shared log, which the tests compare as a whole, so an extra or misplaced call
 * fails too. Touches come from HeadlessDriver, or straight from the dispatcher when several
 * fingers must arrive in one call.
 */
#include "engine/core/App.h"
#include "engine/core/Button.h"
#include "engine/core/Touch.h"
#include "engine/headless/HeadlessDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

class TouchDispatcherTest : public ::testing::Test {
protected:
    // The scene has to be running before touches are sent, since listeners on nodes outside it are
    // skipped.
    void SetUp() override {
        scene = Scene::create();
        App::instance().runWithScene(scene);
    }
    TouchDispatcher& dispatcher() { return App::instance().getTouchDispatcher(); }

    // A claiming one-by-one listener that logs "<name>:<phase><id>".
    TouchListenerOneByOne* claimer(Node* node, const std::string& name, bool swallow = true) {
        auto* l = TouchListenerOneByOne::create();
        l->setSwallowTouches(swallow);
        // The name is captured by value because the parameter is a reference that may be gone when
        // a touch arrives. Returning true claims the touch, and its later phases then come to this
        // listener.
        l->onTouchBegan = [this, name](Touch* t) {
            log.push_back(name + ":b" + std::to_string(t->getId()));
            return true;
        };
        l->onTouchMoved = [this, name](Touch* t) {
            log.push_back(name + ":m" + std::to_string(t->getId()));
        };
        l->onTouchEnded = [this, name](Touch* t) {
            log.push_back(name + ":e" + std::to_string(t->getId()));
        };
        l->onTouchCancelled = [this, name](Touch* t) {
            log.push_back(name + ":c" + std::to_string(t->getId()));
        };
        dispatcher().addListenerWithSceneGraphPriority(l, node);
        return l;
    }
    // A multi-touch listener that logs "<name>:<phase><ids...>".
    TouchListenerAllAtOnce* multi(Node* node, const std::string& name) {
        auto* l = TouchListenerAllAtOnce::create();
        // Builds one closure per phase. Each call gives a single entry with the ids run together:
        // touches 1 and 2 beginning at "pad" would log "pad:b12". The inner lambda copies name and
        // phase, as logAs is gone by the time it runs.
        auto logAs = [this, name](char phase) {
            return [this, name, phase](const std::vector<Touch*>& touches) {
                std::string entry = name + ":" + phase;
                for (Touch* t : touches)
                    entry += std::to_string(t->getId());
                log.push_back(entry);
            };
        };
        l->onTouchesBegan = logAs('b');
        l->onTouchesMoved = logAs('m');
        l->onTouchesEnded = logAs('e');
        l->onTouchesCancelled = logAs('c');
        dispatcher().addListenerWithSceneGraphPriority(l, node);
        return l;
    }
    // The parent keeps the node alive; the returned pointer is borrowed and lasts as long as
    // something holds the node.
    Node* child(Node* parent, int z = 0) {
        Node* n = Node::create();
        parent->addChild(n, z);
        return n;
    }

    std::vector<std::string> log; // outlives the driver, whose teardown cancels touches
    HeadlessDriver driver;
    Scene* scene = nullptr;
};

TEST_F(TouchDispatcherTest, TopMostSwallowingListenerWinsByDrawOrder) {
    struct Case {
        const char* name;
        int firstZ, secondZ;
        bool secondUnderFirst; // second is a child of first instead of a sibling
        const char* winner;
    };
    const Case cases[] = {
        {"later sibling drawn on top", 0, 0, false, "second"},
        {"higher z drawn on top", 5, 0, false, "first"},
        {"child drawn over its parent", 0, 0, true, "second"},
        {"negative-z child drawn under its parent", 0, -1, true, "first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // Takes the previous case's nodes out of the scene, so their listeners can't claim this
        // case's tap.
        scene->removeAllChildren();
        Node* first = child(scene, c.firstZ);
        Node* second = child(c.secondUnderFirst ? first : scene, c.secondZ);
        claimer(first, "first");
        claimer(second, "second");
        // Both listeners claim at any position, so draw order alone picks the winner. It swallows
        // the touch, and the other logs nothing. A tap without an id uses 0.
        driver.tap(Vec2(10, 10));
        EXPECT_EQ(log, (std::vector<std::string>{std::string(c.winner) + ":b0",
                                                 std::string(c.winner) + ":e0"}));
    }
}

TEST_F(TouchDispatcherTest, SwallowedTouchesAreHiddenFromMultiTouchListeners) {
    Node* pad = child(scene);
    Node* top = child(scene);
    multi(pad, "pad");
    TouchListenerOneByOne* button = claimer(top, "button", /*swallow=*/true);
    // The second argument is the touch id. The pad hears neither the start nor the end, because
    // the claim covers the touch's whole life.
    driver.tap(Vec2(1, 1), 3);
    EXPECT_EQ(log, (std::vector<std::string>{"button:b3", "button:e3"}));

    log.clear();
    // The setting is changed on a registered listener and holds for the next touch; now both hear
    // it, the button first in each phase.
    button->setSwallowTouches(false);
    driver.tap(Vec2(1, 1), 4);
    EXPECT_EQ(log, (std::vector<std::string>{"button:b4", "pad:b4", "button:e4", "pad:e4"}));
}

TEST_F(TouchDispatcherTest, ButtonOverMultiTouchAreaWithTwoFingers) {
    Node* battle = child(scene);
    multi(battle, "battle");
    Node* area = child(scene);
    area->setContentSize(Size(100, 100));
    auto* l = TouchListenerOneByOne::create();
    l->setSwallowTouches(true);
    // Refusing a touch outside the rectangle leaves it for the listeners below: finger 2 at (500,
    // 300) goes to "battle".
    l->onTouchBegan = [&](Touch* t) {
        bool inside = Rect(0, 0, 100, 100).containsPoint(t->getLocation());
        if (inside)
            log.push_back("button:b" + std::to_string(t->getId()));
        return inside;
    };
    l->onTouchMoved = [&](Touch* t) { log.push_back("button:m" + std::to_string(t->getId())); };
    l->onTouchEnded = [&](Touch* t) { log.push_back("button:e" + std::to_string(t->getId())); };
    dispatcher().addListenerWithSceneGraphPriority(l, area);

    driver.touchBegan(1, Vec2(50, 50)); // on the button
    driver.touchBegan(2, Vec2(500, 300));
    // Both fingers arrive in one call and are split by owner: the multi-touch listener is given
    // finger 2 without the claimed finger 1.
    dispatcher().touchesMoved({{1, Vec2(55, 50)}, {2, Vec2(510, 300)}});
    // Finger 2 is listed first, yet the button's entry is expected first: the claiming listener is
    // served before the multi-touch one, whatever the order in the list.
    dispatcher().touchesEnded({{2, Vec2(510, 300)}, {1, Vec2(55, 50)}});
    EXPECT_EQ(log, (std::vector<std::string>{"button:b1", "battle:b2", "button:m1", "battle:m2",
                                             "button:e1", "battle:e2"}));
    EXPECT_EQ(dispatcher().activeTouchCount(), 0u);
}

TEST_F(TouchDispatcherTest, TwoFingersOnTwoListenersStayWithTheirClaimers) {
    Node* left = child(scene);
    Node* right = child(scene);
    for (auto [node, name, minX] :
         {std::tuple{left, "left", 0.f}, std::tuple{right, "right", 480.f}}) {
        auto* l = TouchListenerOneByOne::create();
        l->setSwallowTouches(true);
        // Copied into locals that the closures capture by value, as the loop's variables are gone
        // when the touches arrive.
        std::string n = name;
        float lo = minX;
        l->onTouchBegan = [=, this](Touch* t) {
            // The range is half open, so x = 480 belongs to the right listener alone. Of the
            // touches below, x = 100 falls in 0 to 480 and x = 800 in 480 to 960.
            bool mine = t->getLocation().x >= lo && t->getLocation().x < lo + 480.f;
            if (mine)
                log.push_back(n + ":b" + std::to_string(t->getId()));
            return mine;
        };
        l->onTouchMoved = [=, this](Touch* t) {
            log.push_back(n + ":m" + std::to_string(t->getId()));
        };
        l->onTouchEnded = [=, this](Touch* t) {
            log.push_back(n + ":e" + std::to_string(t->getId()));
        };
        dispatcher().addListenerWithSceneGraphPriority(l, node);
    }
    // Each finger is offered separately. The right node is drawn on top but refuses finger 7,
    // which then goes to the left one; the log follows the order of the fingers.
    dispatcher().touchesBegan({{7, Vec2(100, 100)}, {8, Vec2(800, 100)}});
    // Finger 7 wanders over to the right half: it still belongs to the left listener.
    dispatcher().touchesMoved({{7, Vec2(700, 100)}});
    dispatcher().touchesEnded({{8, Vec2(800, 100)}});
    dispatcher().touchesEnded({{7, Vec2(700, 100)}});
    EXPECT_EQ(log,
              (std::vector<std::string>{"left:b7", "right:b8", "left:m7", "right:e8", "left:e7"}));
}

TEST_F(TouchDispatcherTest, UnknownIdsAreIgnored) {
    claimer(child(scene), "a");
    // No touch with id 9 has begun, so there is no claim to follow, and even a listener that
    // accepts everything must stay silent.
    driver.touchMoved(9, Vec2(1, 1));
    driver.touchEnded(9, Vec2(1, 1));
    driver.touchCancelled(9, Vec2(1, 1));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(dispatcher().activeTouchCount(), 0u);
}

TEST_F(TouchDispatcherTest, ListenersChangedDuringDispatchAreSafe) {
    Node* lower = child(scene);
    Node* upper = child(scene);
    TouchListenerOneByOne* lowerListener = claimer(lower, "lower", false);
    auto* l = TouchListenerOneByOne::create();
    // Changes the listener list while the dispatcher is walking through it. Returning false would
    // pass the touch on to "lower", which claims everything, so its absence from the log shows
    // that a removal counts at once. The added listener has to wait for the next touch.
    l->onTouchBegan = [&](Touch*) {
        log.push_back("upper:b");
        // Adds a listener above everything, removes the one below and itself.
        claimer(child(scene), "added");
        dispatcher().removeListener(lowerListener);
        dispatcher().removeListener(l);
        return false;
    };
    dispatcher().addListenerWithSceneGraphPriority(l, upper);
    driver.tap(Vec2(1, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"upper:b"}));
    log.clear();
    // Only the added listener is left: "upper" removed itself as well as "lower".
    driver.tap(Vec2(1, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"added:b0", "added:e0"}));
}

TEST_F(TouchDispatcherTest, ListenersOfNodesOutsideTheSceneOrDisabledAreSkipped) {
    // The node has no parent to keep it, so the RefPtr holds it for the length of the test.
    RefPtr<Node> loose(Node::create());
    claimer(loose.get(), "loose");
    TouchListenerOneByOne* off = claimer(child(scene), "off");
    off->setEnabled(false);
    // At z -5 this node lies under the disabled one, which would swallow the touch if it were not
    // skipped.
    claimer(child(scene, -5), "on");
    driver.tap(Vec2(1, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"on:b0", "on:e0"}));
}

TEST_F(TouchDispatcherTest, DestroyedNodeTakesItsListenerAlong) {
    Node* node = child(scene);
    claimer(node, "gone");
    // A count of 1 shows that this is the sole listener, so 0 at the end means that it went with
    // its node.
    EXPECT_EQ(dispatcher().listenerCount(), 1u);
    node->removeFromParent();
    driver.step(1); // the frame's drain releases the node's last reference
    EXPECT_EQ(dispatcher().listenerCount(), 0u);
}

} // namespace
