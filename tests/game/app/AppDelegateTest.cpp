/*
 * Launches the application on a headless driver and checks what the launch leaves behind in the
 * App and FileUtils singletons: search paths, frame interval, view, visible size and first scene.
 * Because that state is shared by the whole process, launches start from cleared search paths, and
 * a test that leaves an application in the holder clears it again. The remaining tests cover the
 * context attributes, pausing and resuming frame updates, and which object the application holder
 * owns as one application replaces another.
 */
#include "game/app/AppDelegate.h"

#include "engine/core/App.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/headless/HeadlessDriver.h"
#include "game/app/ApplicationHolder.h"
#include "game/app/NativeInit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::App;
using engine::Size;

// Counts the per-frame updates it receives.
class FrameCounter : public engine::Node {
public:
    static FrameCounter* create() { return engine::createAutoreleased<FrameCounter>(); }
    void update(float) override { ++frames; }
    int frames = 0;
};

// The unnamed driver parameter makes the caller have a driver alive before launching. The delegate
// dies when this returns, so tests that use it can check only state kept in the singletons. A
// failed ASSERT_TRUE leaves just this helper, and the calling test carries on.
void launchOn(engine::HeadlessDriver&) {
    engine::FileUtils::instance().setSearchPaths({});
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
}

TEST(AppDelegateTest, LaunchConfiguresTheFrameRateSearchPathsAndFirstScene) {
    engine::HeadlessDriver driver;
    launchOn(driver);
    const std::vector<std::string> expected = {
        "res", "res/background", "res/buttons", "res/icons", "res/images", "res/tanks", "res/head"};
    EXPECT_EQ(engine::FileUtils::instance().getSearchPaths(), expected);
    // The expected value is the float quotient widened to double, about 0.0333333351. Written as
    // 1.0 / 30.0 it would be 0.0333333333, and EXPECT_DOUBLE_EQ is strict enough to tell the two
    // apart.
    EXPECT_DOUBLE_EQ(App::instance().getAnimationInterval(), double(1.0f / 30.0f));
    driver.step();
    ASSERT_NE(App::instance().getRunningScene(), nullptr);
}

TEST(AppDelegateTest, LaunchMakesTheNamedViewWhenNoneExists) {
    engine::HeadlessDriver driver;
    // The view has to be removed before the launch, so that the one found afterwards can only have
    // been made by the launch itself.
    App::instance().setView(nullptr);
    launchOn(driver);
    engine::View* view = App::instance().getView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getName(), "Vorlaskade");
    EXPECT_EQ(view->getFrameSize(), Size(960, 640));
    EXPECT_FLOAT_EQ(view->getZoom(), 1.0f);
    EXPECT_EQ(App::instance().getVisibleSize(), Size(960, 640));
}

// The whole height is always visible; the width follows the device's aspect ratio.
TEST(AppDelegateTest, FixedHeightKeepsSixHundredFortyPoints) {
    struct Case {
        Size frame;
        float visibleWidth;
    };
    // Expected widths are 640 * width / height rounded up to a whole point: 1920x1080 gives
    // 1137.8, so 1138, and 1024x768 gives 853.3, so 854. That 854 is also the floor for the
    // narrower frames below.
    const Case cases[] = {
        {Size(960, 640), 960.f},    // the design frame
        {Size(1024, 768), 854.f},   // 4:3
        {Size(1920, 1080), 1138.f}, // 16:9
        {Size(2400, 1080), 1423.f}, // 20:9
        // Narrower than 4:3: the 4:3 layout, whole, between bars above and below.
        {Size(1280, 1024), 854.f}, // 5:4
        {Size(720, 1280), 854.f},  // a window held upright
        {Size(390, 844), 854.f},   // a phone held upright
    };
    for (const Case& c : cases) {
        // The frame widths all differ, so the width alone names the failing case.
        SCOPED_TRACE(c.frame.width);
        engine::HeadlessDriver driver(c.frame);
        launchOn(driver);
        EXPECT_EQ(App::instance().getVisibleSize(), Size(c.visibleWidth, 640.f));
        driver.step();
        const engine::Rect shown = App::instance().getViewport();
        EXPECT_EQ(shown.size.width, c.frame.width);
        // On 720x1280 the 854 points fill the 720 pixels, so the picture is 720 * 640 / 854 =
        // 539.6 high with bars of about 370 above and below. The one pixel of tolerance absorbs
        // the rounding of the visible width.
        EXPECT_NEAR(shown.size.height, c.frame.width * 640.f / c.visibleWidth, 1.f);
        EXPECT_NEAR(shown.origin.y, (c.frame.height - shown.size.height) / 2, 1.f);
    }
}

// The attributes are read through a static call, so this test needs neither a driver nor a launch.
TEST(AppDelegateTest, ContextAsksForColourDepthAndStencilWithoutMultisampling) {
    AppDelegate app;
    app.initContextAttributes();
    const engine::ContextAttributes& attrs = App::getContextAttributes();
    EXPECT_EQ(attrs.red, 8);
    EXPECT_EQ(attrs.green, 8);
    EXPECT_EQ(attrs.blue, 8);
    EXPECT_EQ(attrs.alpha, 8);
    EXPECT_EQ(attrs.depth, 24);
    EXPECT_EQ(attrs.stencil, 8);
    EXPECT_EQ(attrs.multisampleSamples, 0);
}

TEST(AppDelegateTest, BackgroundStopsFrameUpdatesUntilForeground) {
    engine::HeadlessDriver driver;
    // Kept in scope instead of using launchOn, because the background and foreground calls below
    // go to this same delegate.
    AppDelegate app;
    engine::FileUtils::instance().setSearchPaths({});
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    driver.step();
    auto* counter = FrameCounter::create();
    App::instance().getRunningScene()->addChild(counter);
    counter->scheduleUpdate();
    driver.step(3);
    EXPECT_EQ(counter->frames, 3);

    app.applicationDidEnterBackground();
    driver.step(5);
    // The five frames stepped in the background add nothing. After the return two more frames
    // bring the count to 5, not 10, so missed updates are not made up.
    EXPECT_EQ(counter->frames, 3);

    app.applicationWillEnterForeground();
    driver.step(2);
    EXPECT_EQ(counter->frames, 5);
}

// Tracks its own destruction.
class ProbeApplication : public engine::Application {
public:
    // The flag is written from the destructor, so it must outlive the application. The test below
    // therefore empties the holder while its two flags are still in scope.
    explicit ProbeApplication(bool* destroyed) : destroyed_(destroyed) {}
    ~ProbeApplication() override { *destroyed_ = true; }
    bool applicationDidFinishLaunching() override { return true; }

private:
    bool* destroyed_;
};

TEST(ApplicationHolderTest, SecondInitialisationReplacesAndDestroysTheFirst) {
    bool firstGone = false, secondGone = false;
    ApplicationHolder::replace(std::make_unique<ProbeApplication>(&firstGone));
    auto second = std::make_unique<ProbeApplication>(&secondGone);
    // Taken before the move, which leaves the unique_ptr null.
    engine::Application* secondPtr = second.get();
    ApplicationHolder::replace(std::move(second));
    EXPECT_TRUE(firstGone);
    EXPECT_FALSE(secondGone);
    EXPECT_EQ(ApplicationHolder::current(), secondPtr);
    ApplicationHolder::clear();
    EXPECT_TRUE(secondGone);
    EXPECT_EQ(ApplicationHolder::current(), nullptr);
}

TEST(NativeInitTest, WritesOneDebugLineUnderMainAndHoldsTheApplication) {
    struct Line {
        engine::LogLevel level;
        std::string tag;
    };
    std::vector<Line> lines;
    // The sink captures the local vector by reference, so it has to be removed before the vector
    // goes out of scope. Removing it right after the first call also keeps the second
    // initialisation out of the count.
    engine::setLogSink([&](engine::LogLevel level, const std::string& tag, const std::string&) {
        lines.push_back({level, tag});
    });
    AppDelegate* first = nativeInitialise();
    engine::setLogSink(nullptr);

    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::DEBUG);
    EXPECT_EQ(lines[0].tag, "main");
    EXPECT_EQ(ApplicationHolder::current(), first);

    AppDelegate* second = nativeInitialise();
    EXPECT_EQ(ApplicationHolder::current(), second);
    // The holder is global, so without this the second delegate would stay alive into whatever
    // test runs next in the process.
    ApplicationHolder::clear();
}

} // namespace
