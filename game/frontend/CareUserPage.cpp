/*
 * Builds a star rating panel, keeps the chosen number and takes the panel down again. Creation
 * only caches the screen size and resets the rating; initCareUserPage() must follow to put the
 * panel and its buttons on the layer. Each star passes its number to chooseStars(), which stores
 * it and redraws the row, while OK and No both end in closePanel(). The rating outlives the panel,
 * so it can still be read after closing.
 */
#include "game/frontend/CareUserPage.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"

using namespace engine;

Size careUserPageVisibleSize;
Vec2 careUserPageorigin;

namespace {
constexpr const char* kEmptyStar = "user_ui/star_bg.png";
constexpr const char* kFilledStar = "user_ui/star.png";
constexpr int kStarCount = 5;
} // namespace

CareUserPage* CareUserPage::create() {
    return createAutoreleased<CareUserPage>();
}

bool CareUserPage::init() {
    if (!Layer::init())
        return false;
    // Shared by all pages and overwritten by each new one; initCareUserPage() centres the panel
    // with it, so init() has to run first.
    careUserPageVisibleSize = App::instance().getVisibleSize();
    careUserPageorigin = App::instance().getVisibleOrigin();
    rating = 0;
    return true;
}

void CareUserPage::initCareUserPage() {
    panel = Sprite::create("user_ui/suggest_bg.png");
    panel->setPosition(careUserPageVisibleSize.width * 0.5f, careUserPageVisibleSize.height * 0.5f);
    addChild(panel);
    const Size size = panel->getContentSize();

    okButton = Button::create("user_ui/btn_ok.png");
    const Size ok = okButton->getContentSize();
    // OK sits right of the middle and No left of it, each by 0.6 of its own width, which keeps a
    // gap between them.
    okButton->setPosition(size.width * 0.5f + ok.width * 0.6f, ok.height);
    panel->addChild(okButton);

    using Handler = void (CareUserPage::*)(Ref*, TouchEventType, Button*);
    const Handler handlers[kStarCount] = {
        &CareUserPage::btnStar_1_Callback, &CareUserPage::btnStar_2_Callback,
        &CareUserPage::btnStar_3_Callback, &CareUserPage::btnStar_4_Callback,
        &CareUserPage::btnStar_5_Callback};
    // Addresses of the members, so that the loop below can fill them; chooseStars() and
    // closePanel() later work through those members.
    Button** stars[kStarCount] = {&starButton1, &starButton2, &starButton3, &starButton4,
                                  &starButton5};
    for (int i = 0; i < kStarCount; ++i) {
        Button* star = Button::create(kEmptyStar);
        // Star centres fall at 0.2, 0.35, 0.5, 0.65 and 0.8 of the panel's width.
        star->setPosition(size.width * (0.2f + 0.15f * float(i)), size.height * 0.5f);
        panel->addChild(star);
        *stars[i] = star;
    }
    for (int i = 0; i < kStarCount; ++i) {
        Button* star = *stars[i];
        const Handler handler = handlers[i];
        star->addTouchEventListener([this, star, handler](Ref* sender, TouchEventType type) {
            (this->*handler)(sender, type, star);
        });
    }

    noButton = Button::create("user_ui/btn_no.png");
    const Size no = noButton->getContentSize();
    noButton->setPosition(size.width * 0.5f - no.width * 0.6f, no.height);
    panel->addChild(noButton);
    logTagged(LogLevel::DEBUG, "game", "btn_start->getContentSize().width =  %f", double(no.width));

    okButton->addTouchEventListener(
        [this](Ref* sender, TouchEventType type) { btnRateOkCallback(sender, type, okButton); });
    noButton->addTouchEventListener(
        [this](Ref* sender, TouchEventType type) { btnRateNoCallback(sender, type, noButton); });
}

void CareUserPage::chooseStars(int stars) {
    rating = stars;
    Button* buttons[kStarCount] = {starButton1, starButton2, starButton3, starButton4, starButton5};
    // Every star is redrawn, not just the filled ones, so going from 4 to 2 empties stars 3 and 4
    // again. Needs the panel to be up, since the buttons aren't checked for null.
    for (int i = 0; i < kStarCount; ++i)
        buttons[i]->loadTextureNormal(i < stars ? kFilledStar : kEmptyStar);
}

// Only a release on the star counts; the other touch events leave the rating alone.
void CareUserPage::btnStar_1_Callback(Ref*, TouchEventType type, Button*) {
    if (type == TouchEventType::ENDED)
        chooseStars(1);
}
void CareUserPage::btnStar_2_Callback(Ref*, TouchEventType type, Button*) {
    if (type == TouchEventType::ENDED)
        chooseStars(2);
}
void CareUserPage::btnStar_3_Callback(Ref*, TouchEventType type, Button*) {
    if (type == TouchEventType::ENDED)
        chooseStars(3);
}
void CareUserPage::btnStar_4_Callback(Ref*, TouchEventType type, Button*) {
    if (type == TouchEventType::ENDED)
        chooseStars(4);
}
void CareUserPage::btnStar_5_Callback(Ref*, TouchEventType type, Button*) {
    if (type == TouchEventType::ENDED)
        chooseStars(5);
}

void CareUserPage::closePanel() {
    // A second close, say from OK and No released together, ends here.
    if (!panel)
        return;
    panel->removeFromParent();
    panel = nullptr;
    // The buttons are the panel's children and go with it, so the pointers are cleared along with
    // it.
    starButton1 = starButton2 = starButton3 = starButton4 = starButton5 = nullptr;
    okButton = noButton = nullptr;
}

void CareUserPage::btnRateNoCallback(Ref*, TouchEventType type, Button*) {
    if (type == TouchEventType::ENDED)
        closePanel();
}

void CareUserPage::btnRateOkCallback(Ref*, TouchEventType type, Button*) {
    if (type == TouchEventType::ENDED)
        closePanel();
}
