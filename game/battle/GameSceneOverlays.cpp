// The result panel: the same panel at the end of a match and from the pause sprite; only the
// end panel may show an interstitial. The battle keeps running under a pause panel.
#include "game/battle/BattleGlobals.h"
#include "game/battle/GameScene.h"

#include "engine/core/Format.h"

#include "game/app/AdmobHelper.h"
#include "game/objects/TankObject.h"

#include <string>

using namespace engine;

namespace {
constexpr int kPanelZ = 666888;
constexpr int kAdScore = 1000;

Label* panelLabel(const std::string& text, float size, float x, float y) {
    Label* label = Label::createWithTTF(text, "font/font.ttf", size, [](Label& styled) {
        styled.enableOutline(Color4B(80, 5, 0, 255), 2);
        styled.setTextColor(Color4B(255, 255, 255, 255));
    });
    label->setPosition(x, y);
    return label;
}

// The panel's image dims a 16:9 view. On a wider screen two strips of its own dimmed edge
// continue the dimming out to both sides, so the panel keeps its size and nothing bright shows
// beside it.
void dimBesidePanel(Sprite* panel, float visibleWidth) {
    const Size size = panel->getContentSize();
    const float side = 0.5f * (visibleWidth - size.width);
    if (!(side > 0.f) || !(size.height > 0.f))
        return;
    // A patch well inside the dimmed margin: its neighbours, sampled at its edges, are dimmed too.
    const Rect dimmed(8, 8, 8, 8);
    for (const float x : {-0.5f * side, size.width + 0.5f * side}) {
        Sprite* strip = Sprite::create("game_end_bg.png", dimmed);
        strip->setScale(side / dimmed.size.width, size.height / dimmed.size.height);
        strip->setPosition(x, 0.5f * size.height);
        panel->addChild(strip, -1);
    }
}
} // namespace

void GameScene::buildResultPanel() {
    const float W = visibleSize.width, H = visibleSize.height;
    gameEndBg = Sprite::create("game_end_bg.png");
    gameEndBg->setPosition(0.5f * W, 0.5f * H);
    addChild(gameEndBg, kPanelZ);
    dimBesidePanel(gameEndBg, W);

    // The buttons are the panel's children: they sit by its own size, so they stay on it
    // whatever the window's shape.
    const Size bg = gameEndBg->getContentSize();
    btn_home = Button::create("btn_game_home.png");
    btn_home->setPosition(0.39f * bg.width, 0.25f * bg.height);
    gameEndBg->addChild(btn_home);
    btn_retry = Button::create("btn_game_retry.png");
    btn_retry->setPosition(0.61f * bg.width, 0.25f * bg.height);
    gameEndBg->addChild(btn_retry);

    Button* retry = btn_retry;
    Button* home = btn_home;
    btn_retry->addTouchEventListener([this, retry](Ref* sender, TouchEventType type) {
        btnGameRetryCallback(sender, type, retry);
    });
    btn_home->addTouchEventListener([this, home](Ref* sender, TouchEventType type) {
        btnGameHomeCallback(sender, type, home);
    });

    const float x = 0.5f * bg.width;
    gameEndBg->addChild(panelLabel("GAME OVER!", 56, x, 0.8f * bg.height));
    gameEndBg->addChild(panelLabel(format("COIN : %d", matchCoins), 36, x, 0.7f * bg.height));
    gameEndBg->addChild(panelLabel(format("SCORE : %d", tankHero->score), 36, x, 0.6f * bg.height));
    gameEndBg->addChild(
        panelLabel(format("DESRORY TANK : %d", killCount), 36, x, 0.5f * bg.height));
}

// The result panel's lines laid out while the battle is built: the first panel of a session
// would otherwise load and outline every glyph of its four lines in the frame the hero falls.
// Each count's line keeps its head's and its digits' pictures from now on.
void GameScene::warmResultPanelText() {
    panelLabel("GAME OVER!", 56, 0, 0);
    for (const char* head : {"COIN : ", "SCORE : ", "DESRORY TANK : "})
        panelLabel(std::string(head) + "0123456789", 36, 0, 0);
}

void GameScene::addEndUi() {
    // The battle runs on under a pause panel, so the hero can fall while it is open: the end
    // panel with the final numbers takes its place rather than stacking on it.
    if (gameEndBg) {
        gameEndBg->removeFromParent();
        gameEndBg = nullptr;
        optionsButton = resumeButton = nullptr;
    }
    buildResultPanel();
    if (tankHero->score >= kAdScore)
        AdmobHelper::showAdsGame();
}

void GameScene::addPasueUi() {
    // One panel at a time: pausing again (or after the end) opens no second one on top.
    if (gameEndBg)
        return;
    buildResultPanel();
    addPauseOptionsButton();
}

// The gear sits in the panel's lower right corner, clear of its buttons and labels.
void GameScene::addPauseOptionsButton() {
    constexpr float kFromCentreX = 275.f;
    constexpr float kFromBottom = 115.f;
    const Size bg = gameEndBg->getContentSize();
    optionsButton = Button::create("btn_options.png");
    optionsButton->setPosition(0.5f * bg.width + kFromCentreX, kFromBottom);
    optionsButton->addTouchEventListener([this](Ref*, TouchEventType type) {
        if (type == TouchEventType::ENDED)
            openOptions();
    });
    gameEndBg->addChild(optionsButton);
}
