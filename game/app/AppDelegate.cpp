#include "game/app/AppDelegate.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Label.h"
#include "game/app/SaveNotice.h"
#include "game/app/SceneFlow.h"

using namespace engine;

void AppDelegate::initContextAttributes() {
    ContextAttributes attrs;
    attrs.red = 8;
    attrs.green = 8;
    attrs.blue = 8;
    attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
    attrs.multisampleSamples = 0;
    App::setContextAttributes(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    App& app = App::instance();
    if (!app.getView())
        app.setView(View::createWithRect(kViewName, Rect(0, 0, kDesignWidth, kDesignHeight), 1.0f));

    // The whole 640-point height is always visible; the width follows the device's aspect ratio,
    // so every horizontal layout is a fraction of the visible width.
    app.setDesignResolutionSize(kDesignWidth, kDesignHeight, ResolutionPolicy::FIXED_HEIGHT);
    // The pages are laid out for 4:3 and wider; a taller window (held upright, or a 5:4 screen)
    // shows the 4:3 layout whole between bars rather than buttons piled on each other.
    app.setNarrowestVisibleWidth(kNarrowestLayoutWidth);
    // Every speed, timer and cadence of the battle counts frames at this rate.
    app.setAnimationInterval(kFrameInterval);

    prepareFirstScene();
    runFirstScene();
    SaveNotice::install();
    return true;
}

void AppDelegate::prepareFirstScene() {
    if (firstScenePrepared_)
        return;
    firstScenePrepared_ = true;
    // The first page's labels need the font library: it loads while the window opens.
    Label::loadFontLibraryAhead();
    FileUtils& files = FileUtils::instance();
    for (const char* path : kSearchPaths)
        files.addSearchPath(path);
    registerSceneFactories();
    preloadFirstScene();
}

void AppDelegate::applicationDidEnterBackground() {
    // The player may want a battle to wait for them (the focus pause): it opens its pause panel
    // now, drawn once more when the window is back, and holds until they go on.
    noticeFocusLoss();
    App::instance().stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
    App::instance().startAnimation();
}
