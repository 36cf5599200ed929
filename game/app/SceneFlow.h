// Moving between the game's scenes. There is always exactly one running scene; a switch replaces
// it, wrapped in the transition the flow prescribes:
//
//   launch       -> front page   no transition                  runFirstScene()
//   front page   -> battle       moves in from the left, 0.2 s  startBattle(playMode)
//   battle       -> front page   clockwise radial wipe, 1 s     goToFrontPage()
//   battle       -> new battle   clockwise radial wipe, 1 s     restartBattle()
//
// Hooking in the scenes. The flow builds scenes through two factories that the front page and
// the battle register:
//
//   setFrontPageFactory(&FirstPage::createFirstPageScene);
//   setBattleFactory(&GameScene::createGameScene);
//
// GameScene::createGameScene() must store its new scene in gameScene before it builds anything
// else (the battle's set-up runs actions on gameScene). Register before the first scene runs:
// from registerSceneFactories() in SceneFactories.cpp (the sure way: a static initialiser in a
// file of the game library runs only if the linker pulls that file in). While a factory is not
// registered the flow uses an empty scene in its place.
#pragma once

#include "engine/core/Node.h"

#include <string>
#include <vector>

using SceneFactory = engine::Scene* (*)();
using PictureList = const std::vector<std::string>& (*)();

void setFrontPageFactory(SceneFactory factory);
// The front page's own pictures (FirstPage::pictures), which the launch decodes ahead.
void setFrontPagePictures(PictureList pictures);
void setBattleFactory(SceneFactory factory);
// Where the battle's pictures and sounds may still be on their way when PLAY is pressed (the
// browser fetches them while the front page shows), the shell registers a wait: startBattle()
// hands it the step that enters the battle, and the shell runs that step once the content is in
// (at once when it already is). Unset, the battle is entered at once.
using BattleContentWait = void (*)(void (*enterBattle)());
void setBattleContentWait(BattleContentWait wait);
// What the running scene does when the window or tab loses focus (the battle's focus pause);
// nothing while unset.
void setFocusLossHandler(void (*handler)());
// The app lost focus: runs the handler above.
void noticeFocusLoss();
// Registers the game's own scenes; the launch calls it before the first scene.
void registerSceneFactories();

// A new front page or battle scene, autoreleased; an empty scene when no factory is registered.
engine::Scene* createFrontPageScene();
engine::Scene* createBattleScene();

// Launch: the first scene's pictures start decoding in the background (the front page's; none
// before registration)...
void preloadFirstScene();
// ...and the front page runs, without a transition.
void runFirstScene();
// The start buttons: stores the play mode (1 offline, 2 online) and saves before the battle
// scene is built (after the content wait above, when one is registered).
void startBattle(int playMode);
// Home and retry of the battle's overlays. Banking the match (DateSave::bankMatch) is the
// caller's step before these.
void goToFrontPage();
void restartBattle();

constexpr float kToBattleSeconds = 0.2f;
constexpr float kLeaveBattleSeconds = 1.0f;
