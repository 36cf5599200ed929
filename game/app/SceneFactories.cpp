// Where the game's scenes join the flow. Each scene's factory is registered here once its class
// exists, e.g.:
//   setFrontPageFactory(&FirstPage::createFirstPageScene);
//   setBattleFactory(&GameScene::createGameScene);
// The launch calls it before the first scene, so these replace any earlier registration.
#include "game/app/SceneFlow.h"
#include "game/battle/GameScene.h"
#include "game/frontend/FirstPage.h"

void registerSceneFactories() {
    setFrontPageFactory(&FirstPage::createFirstPageScene);
    setBattleFactory(&GameScene::createGameScene);
}
