// Where the game's scenes join the flow: the one file that knows both the front page and the
// battle. The launch calls it before the first scene, so these replace any earlier registration.
#include "game/app/SceneFlow.h"
#include "game/battle/GameScene.h"
#include "game/frontend/FirstPage.h"

void registerSceneFactories() {
    setFrontPageFactory(&FirstPage::createFirstPageScene);
    setFrontPagePictures(&FirstPage::pictures);
    setBattleFactory(&GameScene::createGameScene);
    setFocusLossHandler(&GameScene::pauseForFocusLoss);
}
