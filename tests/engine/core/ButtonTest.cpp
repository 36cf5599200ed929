/*
 * Sends touches to a Button in a running scene and checks which events its handler receives. The
 * fixture places the button at (200, 100) and records each event type in a list, which the tests
 * compare with the expected order. The touch points are worked out from the button's real size, so
 * they hold whatever the placeholder texture measures.
 */
#include "engine/core/Button.h"
#include "engine/core/App.h"
#include "engine/headless/HeadlessDriver.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        App::instance().runWithScene(scene);
        // No image files here: the placeholder texture gives the button a real size.
        button = Button::create("ui/missing_button.png");
        button->setPosition(200, 100);
        button->addTouchEventListener([this](Ref* sender, TouchEventType type) {
            EXPECT_EQ(sender, button);
            events.push_back(type);
        });
        scene->addChild(button);
        size = button->getContentSize();
    }
    // The button is centred on its position and reaches half its size each way, so 0.4 is inside
    // near a corner, while a full width in outside() is well past the edge.
    Vec2 inside() const { return Vec2(200 + size.width * 0.4f, 100 - size.height * 0.4f); }
    Vec2 outside() const { return Vec2(200 + size.width, 100); }

    // Declared before the driver: its teardown cancels touches, which the handler records.
    std::vector<TouchEventType> events;
    HeadlessDriver driver;
    Scene* scene = nullptr;
    Button* button = nullptr;
    Size size;
};

using E = TouchEventType;

TEST_F(ButtonTest, EndedOnlyWhenReleasedOverTheButton) {
    // With a zero width, inside() and outside() would no longer lie on different sides of the
    // edge.
    ASSERT_GT(size.width, 0.f);
    EXPECT_EQ(button->getAnchorPoint(), Vec2(0.5f, 0.5f));
    struct Case {
        const char* name;
        bool releaseInside;
        bool cancel;
        std::vector<E> expected;
    };
    const Case cases[] = {
        {"released on it", true, false, {E::BEGAN, E::MOVED, E::ENDED}},
        {"dragged off", false, false, {E::BEGAN, E::MOVED, E::CANCELED}},
        {"cancelled", true, true, {E::BEGAN, E::MOVED, E::CANCELED}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        driver.touchBegan(1, inside());
        EXPECT_TRUE(button->isHighlighted());
        const Vec2 end = c.releaseInside ? inside() : outside();
        // Sent even when the finger stays put, which is why MOVED appears in all three cases.
        driver.touchMoved(1, end);
        if (c.cancel)
            driver.touchCancelled(1, end);
        else
            driver.touchEnded(1, end);
        EXPECT_EQ(events, c.expected);
        EXPECT_FALSE(button->isHighlighted());
    }
}

TEST_F(ButtonTest, IgnoresTouchesWhenHiddenDisabledOrMissed) {
    Node* panel = Node::create();
    scene->addChild(panel);
    // Leaving the scene could drop the last reference, so the test holds one until the panel has
    // taken the button.
    button->retain();
    button->removeFromParent();
    panel->addChild(button);
    button->release();

    struct Case {
        const char* name;
        bool panelVisible, enabled;
        bool onButton;
    };
    const Case cases[] = {
        {"hidden parent", false, true, true},
        {"disabled", true, false, true},
        {"outside", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hides the parent only: the button's own flag stays visible, so the check has to look at
        // its ancestors.
        panel->setVisible(c.panelVisible);
        button->setEnabled(c.enabled);
        events.clear();
        driver.tap(c.onButton ? inside() : outside());
        EXPECT_TRUE(events.empty());
    }
}

TEST_F(ButtonTest, SwallowsOnlyItsOwnTouchesAndOneAtATime) {
    int seenBelow = 0;
    auto* below = TouchListenerAllAtOnce::create();
    below->onTouchesBegan = [&](const std::vector<Touch*>& t) { seenBelow += int(t.size()); };
    App::instance().getTouchDispatcher().addListenerWithSceneGraphPriority(below, scene);
    driver.touchBegan(1, inside());
    driver.touchBegan(2, inside()); // a second finger on a held button is not claimed
    driver.touchBegan(3, outside());
    // Touch 1 is swallowed by the button; touches 2 and 3 pass through to the scene's listener.
    EXPECT_EQ(seenBelow, 2);
    EXPECT_EQ(events, (std::vector<E>{E::BEGAN}));
}

TEST_F(ButtonTest, HandlerMayRemoveTheButton) {
    // Replaces the fixture's handler rather than joining it, or each event would be recorded
    // twice.
    button->addTouchEventListener([this](Ref*, TouchEventType type) {
        events.push_back(type);
        if (type == E::ENDED)
            button->removeFromParent();
    });
    driver.tap(inside());
    driver.step(1);
    EXPECT_EQ(events, (std::vector<E>{E::BEGAN, E::ENDED}));
    EXPECT_EQ(App::instance().getTouchDispatcher().listenerCount(), 0u);
    // The point comes from the stored size, not from the button, which has been removed by now.
    driver.tap(inside());
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(ButtonTest, SimulatedTapReachesTheHandlerOnlyWhenEnabled) {
    button->simulateEvent(E::ENDED);
    button->setEnabled(false);
    button->simulateEvent(E::ENDED);
    // The one entry comes from the first call; the call on the disabled button adds nothing.
    EXPECT_EQ(events, (std::vector<E>{E::ENDED}));
}

} // namespace
