// The one-time free-coin offer: the rating prompt, the thank-you note and the 800-coin payout,
// paid as sixteen coins of 50 that are each saved when they land in the coin panel.
#include "game/frontend/FirstPage.h"

#include "engine/audio/Audio.h"
#include "engine/core/Action.h"

#include "game/app/AdmobHelper.h"
#include "game/frontend/CareUserPage.h"
#include "game/objects/RandomDraw.h"
#include "game/state/DateSave.h"
#include "game/state/Saturating.h"

#include <cmath>

using namespace engine;

namespace {
constexpr int kFreeCoinZ = 201;
constexpr int kOverlayZ = 888;
constexpr int kTipZ = 6;
constexpr int kStarsForStoreRating = 5;
constexpr float kThanksFadeSeconds = 2.f;
// Sixteen coins of 50 make the 800 that the tip text and the button picture announce, so a change
// to either number needs those two changed as well.
constexpr int kPayoutCoins = 16;
constexpr int kCoinValue = 50;
constexpr float kCoinSpread = 150.f;
constexpr float kCoinMinSeconds = 0.5f;
const Color4B kTipColour(253, 208, 0, 255);
} // namespace

// Once the offer has been taken the method returns early and freeCoinButton stays null, which is
// why removeFreeBtn_800 tests the pointer before using it.
void FirstPage::addNameBoxAndFreeCoins() {
    addNameBox();
    if (DateSave::isHasShowUserCare)
        return;
    freeCoinButton =
        addButton(this, "btn_free_coin_800.png",
                  Vec2(0.9f * firstUiVisibleSize.width, 0.3f * firstUiVisibleSize.height + 30.f),
                  &FirstPage::showRatePageForUser, kFreeCoinZ);
}

void FirstPage::showRatePageForUser(Ref*, TouchEventType type, Button*) {
    if (type != TouchEventType::ENDED)
        return;
    // Hidden rather than removed, so the pointer stays usable when removeFreeBtn_800 hides the
    // button again.
    freeCoinButton->setVisible(false);
    CareUserPage* page = CareUserPage::create();
    ratePageUi = page;
    page->initCareUserPage();
    Button* ok = page->okButton;
    // The listener is attached only after initCareUserPage, because okButton is read from the
    // initialised prompt. It captures the button since the engine passes only the sender and the
    // event, while the handler takes three arguments.
    ok->addTouchEventListener(
        [this, ok](Ref* sender, TouchEventType okType) { btnRateOkCallback(sender, okType, ok); });
    addChild(page, kOverlayZ);
}

void FirstPage::btnRateOkCallback(Ref*, TouchEventType type, Button*) {
    if (type != TouchEventType::ENDED)
        return;
    int stars = 0;
    if (ratePageUi) {
        // The rating is copied out before the prompt is removed, since the removal may free it.
        stars = ratePageUi->rating;
        ratePageUi->removeFromParent();
        ratePageUi = nullptr;
    }
    // Five stars adds the custermCare call; the thank-you note and the payout follow for every
    // rating.
    if (stars == kStarsForStoreRating)
        AdmobHelper::custermCare();

    Sprite* thanks = Sprite::create("user_ui/suggest_done.png");
    thanks->setPosition(firstUiVisibleSize.width / 2, firstUiVisibleSize.height / 2);
    addChild(thanks, kOverlayZ);
    // The payout starts from the end of the two-second fade. The offer is marked as taken only in
    // that callback, so leaving the page earlier keeps it open.
    thanks->runAction(
        Sequence::create(FadeOut::create(kThanksFadeSeconds),
                         CallFuncN::create([this](Node* node) { removeFreeBtn_800(node); })));
}

void FirstPage::removeFreeBtn_800(Node* node) {
    node->removeFromParent();
    addCoin800();
    // The offer is saved as taken as soon as the coins set off, before the first one has landed.
    DateSave::isHasShowUserCare = true;
    DateSave::saveData();
    if (freeCoinButton)
        freeCoinButton->setVisible(false);
}

void FirstPage::addCoin800() {
    const float W = firstUiVisibleSize.width;
    const float H = firstUiVisibleSize.height;
    if (DateSave::isPlayEffect)
        Audio::instance().playEffect("sound/use_money.mp3", false, 1.f, 0.f, 1.f);

    for (int i = 0; i < kPayoutCoins; ++i) {
        const float r1 = float(RandomDraw::unit());
        const float r2 = float(RandomDraw::unit());
        const float r3 = float(RandomDraw::unit());
        Sprite* coin = Sprite::create("money.png");
        coin->setPosition(std::trunc(W / 2 + kCoinSpread * r1),
                          std::trunc(H / 2 + kCoinSpread * r2));
        addChild(coin, kOverlayZ);
        // The random part of the duration staggers the landings: a draw of 0.25 gives a flight of
        // 0.75 seconds.
        coin->runAction(
            Sequence::create(MoveTo::create(r3 + kCoinMinSeconds, moneyPanel->getPosition()),
                             CallFuncN::create([this](Node* landed) { addLabelCoin(landed); })));
    }

    Label* tip = Label::createWithTTF("+  800", "font/font.ttf", 66.f);
    tip->setTextColor(kTipColour);
    tip->setAnchorPoint(Vec2(0.f, 0.5f));
    tip->setPosition(W / 2, H / 2);
    addChild(tip, kTipZ);
    tip->runAction(ScaleTo::create(0.2f, 1.5f));
    // Runs alongside the scaling: the text grows within 0.2 seconds while it rises from 0.5 to 0.6
    // of the height over a full second.
    tip->runAction(
        Sequence::create(MoveTo::create(1.f, Vec2(W / 2, 0.6f * H)),
                         CallFuncN::create([this](Node* node) { removeAddMoneyNumberTip(node); })));
}

// A coin that never lands (the player left the page) is never credited.
void FirstPage::addLabelCoin(Node* node) {
    node->removeFromParent();
    // Each landing is credited and saved by itself, so a player who leaves after ten coins keeps
    // 500.
    DateSave::coinNumber = addSaturating(DateSave::coinNumber, kCoinValue);
    DateSave::saveData();
    refreshCoinLabel();
}

void FirstPage::removeAddMoneyNumberTip(Node* node) {
    node->removeFromParent();
}
