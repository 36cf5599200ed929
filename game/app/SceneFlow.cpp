/*
 * Builds scenes through registered function pointers and hands them to the app, wrapped in a
 * transition except at launch. The pointers are process-wide and start null; a later registration
 * replaces an earlier one. Starting a battle saves the play mode first, then enters directly or
 * through the registered wait.
 */
#include "game/app/SceneFlow.h"

#include "engine/core/App.h"
#include "engine/core/Texture.h"
#include "engine/core/Transition.h"
#include "game/state/DateSave.h"

using namespace engine;

namespace {
SceneFactory frontPageFactory = nullptr;
SceneFactory battleFactory = nullptr;
PictureList frontPagePictures = nullptr;
BattleContentWait battleContentWait = nullptr;
void (*focusLossHandler)() = nullptr;

Scene* build(SceneFactory factory) {
    return factory ? factory() : Scene::create();
}

void enterBattle() {
    // The battle scene is built when this step runs, so a content wait holds back the build as
    // well as the switch.
    App::instance().replaceScene(TransitionMoveInL::create(kToBattleSeconds, createBattleScene()));
}
} // namespace

void setFrontPageFactory(SceneFactory factory) {
    frontPageFactory = factory;
}
void setBattleFactory(SceneFactory factory) {
    battleFactory = factory;
}
void setBattleContentWait(BattleContentWait wait) {
    battleContentWait = wait;
}
void setFrontPagePictures(PictureList pictures) {
    frontPagePictures = pictures;
}
void setFocusLossHandler(void (*handler)()) {
    focusLossHandler = handler;
}
void noticeFocusLoss() {
    if (focusLossHandler)
        focusLossHandler();
}

Scene* createFrontPageScene() {
    return build(frontPageFactory);
}
Scene* createBattleScene() {
    return build(battleFactory);
}

void preloadFirstScene() {
    if (frontPagePictures)
        TextureCache::instance().preloadImages(frontPagePictures());
}

void runFirstScene() {
    App::instance().runWithScene(createFrontPageScene());
}

void startBattle(int playMode) {
    DateSave::playModeChoosed = playMode;
    DateSave::saveData();
    // The step handed over is a plain function with no arguments, so the play mode has to be in
    // DateSave by now.
    if (battleContentWait)
        battleContentWait(&enterBattle);
    else
        enterBattle();
}

void goToFrontPage() {
    App::instance().replaceScene(
        TransitionProgressRadialCW::create(kLeaveBattleSeconds, createFrontPageScene()));
}

void restartBattle() {
    App::instance().replaceScene(
        TransitionProgressRadialCW::create(kLeaveBattleSeconds, createBattleScene()));
}
