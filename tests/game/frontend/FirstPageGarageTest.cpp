/*
 * Walks through the garage on the front page: browsing bodies, unlocking them, putting one in use
 * and choosing a colour. The shown body is state of the page and may differ from the saved one;
 * browsing changes the first, and the unlock or use button changes what is saved. A body's state
 * is 0 when locked, 1 when owned and 2 when in use, and this decides which button picture, price
 * and colours appear. The shown tank is the global tankInFirst, which is replaced rather than
 * altered, so tests hold on to the old one to compare.
 */
#include "tests/game/frontend/FrontPageFixture.h"

#include "game/objects/TankObject.h"
#include "game/widgets/ProgressView.h"

#include <gtest/gtest.h>

namespace {

using engine::TouchEventType;

// Taps one arrow at a time and rereads the shown body after each tap. The body must be from 1 to
// 6, since the arrows stop there and the loop would not end for another number.
void browseTo(FrontPageFixture& front, FirstPage* page, int body) {
    while (page->shownBaseType < body)
        front.tap(page->rightArrowButton);
    while (page->shownBaseType > body)
        front.tap(page->leftArrowButton);
}

bool colourButtonsVisible(const FirstPage* page) {
    return page->colorButton1->isVisible() && page->colorButton2->isVisible() &&
           page->colorButton3->isVisible() && page->colorButton4->isVisible();
}
// Not the opposite of the helper above: with some buttons shown and others hidden, both give
// false, so a half-updated row fails either check.
bool colourButtonsHidden(const FirstPage* page) {
    return !page->colorButton1->isVisible() && !page->colorButton2->isVisible() &&
           !page->colorButton3->isVisible() && !page->colorButton4->isVisible();
}

TEST(FirstPageGarage, BrowsingShowsEachBodyAndStopsAtTheEnds) {
    struct Row {
        int turret, attack, defence, life, speed;
        const char* price;
    };
    // Turret numbers do not follow body numbers: bodies 4, 5 and 6 carry turrets 5, 6 and 9.
    const Row rows[6] = {{1, 30, 30, 30, 30, "1000"}, {2, 40, 30, 40, 30, "1000"},
                         {3, 50, 30, 40, 50, "2000"}, {5, 50, 40, 50, 50, "3000"},
                         {6, 60, 50, 55, 55, "5000"}, {9, 65, 55, 60, 60, "10000"}};
    FrontPageFixture front;
    FirstPage* page = front.build();
    for (int body = 2; body <= 6; ++body) {
        SCOPED_TRACE(body);
        // Holding the old tank keeps its memory in use, so the new one cannot get the same address
        // and the comparison below means something.
        const engine::RefPtr<TankObject> before(tankInFirst);
        front.tap(page->rightArrowButton);
        // Bodies count from 1 and rows from 0, so body 4 reads rows[3] with its price of 3000.
        const Row& r = rows[body - 1];
        EXPECT_EQ(page->shownBaseType, body);
        EXPECT_EQ(page->shownTurretType, r.turret);
        // The old tank is gone from the stage; a new one of the body is on show.
        EXPECT_EQ(before->getParent(), nullptr);
        EXPECT_NE(tankInFirst, before.get());
        EXPECT_EQ(tankInFirst->getParent(), page->tankStage);
        EXPECT_EQ(tankInFirst->tankBaseType, body);
        EXPECT_FALSE(tankInFirst->lifeBar->isVisible());
        EXPECT_EQ(tankInFirst->bodySprite->getNumberOfRunningActions(), 2u); // tracks and turn
        EXPECT_EQ(page->attackValue, r.attack);
        EXPECT_EQ(page->defenceValue, r.defence);
        EXPECT_EQ(page->lifeValue, r.life);
        EXPECT_EQ(page->speedValue, r.speed);
        // The bars must show the same numbers as the fields, so the first and the last of them are
        // compared too.
        EXPECT_FLOAT_EQ(property_1_pProgressView->getCurrentProgress(), float(r.attack));
        EXPECT_FLOAT_EQ(property_4_pProgressView->getCurrentProgress(), float(r.speed));
        // Every body past the first is locked on a first run: price shown, colours hidden.
        EXPECT_TRUE(page->priceLabel->isVisible());
        EXPECT_TRUE(page->priceCoinIcon->isVisible());
        EXPECT_EQ(page->priceLabel->getString(), r.price);
        EXPECT_TRUE(page->unlockOrUseButton->isVisible());
        EXPECT_TRUE(FrontPageFixture::shows(page->unlockOrUseButton, "first_ui/btn_unlock.png"));
        EXPECT_TRUE(colourButtonsHidden(page));
        EXPECT_TRUE(page->leftArrowButton->isEnabled());
    }
    // Checked after the loop, when body 6 is on show; on the bodies before it the loop itself
    // depends on this arrow taking taps.
    EXPECT_FALSE(page->rightArrowButton->isEnabled());

    // Past body 6 (the handler itself, since the disabled arrow takes no taps): same body, a
    // rebuilt tank, the arrow still disabled.
    const engine::RefPtr<TankObject> six(tankInFirst);
    page->btnToRightCallback(nullptr, TouchEventType::ENDED, page->rightArrowButton);
    EXPECT_EQ(page->shownBaseType, 6);
    EXPECT_EQ(six->getParent(), nullptr);
    EXPECT_NE(tankInFirst, six.get());
    EXPECT_EQ(tankInFirst->tankBaseType, 6);
    EXPECT_FALSE(page->rightArrowButton->isEnabled());

    // Back to the body in use: no price, no unlock/use button, the colours.
    browseTo(front, page, 1);
    // Body 1 is the other end, so now the left arrow is the disabled one.
    EXPECT_FALSE(page->leftArrowButton->isEnabled());
    EXPECT_TRUE(page->rightArrowButton->isEnabled());
    EXPECT_FALSE(page->unlockOrUseButton->isVisible());
    EXPECT_FALSE(page->priceLabel->isVisible());
    EXPECT_TRUE(colourButtonsVisible(page));
}

TEST(FirstPageGarage, ArrowsActOnTouchEndedOnly) {
    FrontPageFixture front;
    FirstPage* page = front.build();
    for (TouchEventType type :
         {TouchEventType::BEGAN, TouchEventType::MOVED, TouchEventType::CANCELED}) {
        // Each of these would leave a trace if it acted: the arrow would show body 2 and the
        // colour button would save colour 2.
        page->btnToRightCallback(nullptr, type, page->rightArrowButton);
        page->btnUnlockOrUseCallback(nullptr, type, page->unlockOrUseButton);
        page->btnColor_2_Callback(nullptr, type, page->colorButton2);
    }
    EXPECT_EQ(page->shownBaseType, 1);
    EXPECT_EQ(DateSave::tankColorType, 1);
}

TEST(FirstPageGarage, AnOwnedBodyNotInUseShowsTheUseButtonAndTheColours) {
    // State 1 is the middle case: nothing is left to pay, so the price goes, but the button stays
    // because the body can still be put in use.
    FrontPageFixture front([] { DateSave::tankBase_5_State = 1; });
    FirstPage* page = front.build();
    browseTo(front, page, 5);
    EXPECT_TRUE(page->unlockOrUseButton->isVisible());
    EXPECT_TRUE(FrontPageFixture::shows(page->unlockOrUseButton, "first_ui/btn_use.png"));
    EXPECT_FALSE(page->priceLabel->isVisible());
    EXPECT_FALSE(page->priceCoinIcon->isVisible());
    EXPECT_TRUE(colourButtonsVisible(page));
}

TEST(FirstPageGarage, UnlockingNeedsTheWholePrice) {
    struct Case {
        int coins;
        bool unlocks;
        int coinsAfter;
    };
    // Body 4 costs 3000, so the cases are one coin short, the exact price and 500 over. The exact
    // price must be enough and leave 0.
    for (const Case& c : {Case{2999, false, 2999}, Case{3000, true, 0}, Case{3500, true, 500}}) {
        SCOPED_TRACE(c.coins);
        FrontPageFixture front([&] { DateSave::coinNumber = c.coins; });
        FirstPage* page = front.build();
        browseTo(front, page, 4);
        front.tap(page->unlockOrUseButton);

        EXPECT_EQ(DateSave::coinNumber, c.coinsAfter);
        EXPECT_EQ(FrontPageFixture::storedInt("coinNumber"), c.coinsAfter);
        EXPECT_EQ(page->coinLabel->getString(), std::to_string(c.coinsAfter));
        // Unlocking goes from 0 to 1, not to 2; putting the body in use takes a second press.
        EXPECT_EQ(FrontPageFixture::storedInt("tankBase_4_State"), c.unlocks ? 1 : 0);
        // Owned, not in use: body 1 stays the body in use.
        EXPECT_EQ(FrontPageFixture::storedInt("tankBaseType"), 1);
        EXPECT_EQ(FrontPageFixture::storedInt("tankBase_1_State"), 2);
        EXPECT_TRUE(page->unlockOrUseButton->isVisible());
        EXPECT_TRUE(FrontPageFixture::shows(page->unlockOrUseButton,
                                            c.unlocks ? "first_ui/btn_use.png"
                                                      : "first_ui/btn_unlock.png"));
        EXPECT_EQ(page->priceLabel->isVisible(), !c.unlocks);
        EXPECT_EQ(page->priceCoinIcon->isVisible(), !c.unlocks);
        EXPECT_EQ(colourButtonsVisible(page), c.unlocks);
        // Asked along with the line above, because that one alone would also accept a row with
        // some buttons still visible when the body is locked.
        EXPECT_EQ(colourButtonsHidden(page), !c.unlocks);
    }
}

TEST(FirstPageGarage, PuttingABodyInUseDemotesTheOldOneAndSavesItsTurret) {
    FrontPageFixture front([] { DateSave::tankBase_3_State = 1; });
    FirstPage* page = front.build();
    browseTo(front, page, 3);
    front.tap(page->unlockOrUseButton);

    // Two states change together, body 3 from 1 to 2 and body 1 from 2 to 1, so that one body is
    // in use. Demoting to 1 rather than 0 keeps the old body owned.
    EXPECT_EQ(FrontPageFixture::storedInt("tankBase_3_State"), 2);
    EXPECT_EQ(FrontPageFixture::storedInt("tankBase_1_State"), 1);
    EXPECT_EQ(FrontPageFixture::storedInt("tankBaseType"), 3);
    // The turret is saved with the body, so the two stored numbers go on matching.
    EXPECT_EQ(FrontPageFixture::storedInt("tankTurretType"), 3);
    // The body now in use cannot be pressed again: its button is gone.
    EXPECT_FALSE(page->unlockOrUseButton->isVisible());

    // Body 1's own button puts it back in use.
    browseTo(front, page, 1);
    EXPECT_TRUE(page->unlockOrUseButton->isVisible());
    // Runs the exchange the other way round, which shows that the demoted body was still owned and
    // needed no second payment.
    front.tap(page->unlockOrUseButton);
    EXPECT_EQ(FrontPageFixture::storedInt("tankBase_1_State"), 2);
    EXPECT_EQ(FrontPageFixture::storedInt("tankBase_3_State"), 1);
    EXPECT_EQ(FrontPageFixture::storedInt("tankTurretType"), 1);
    EXPECT_FALSE(page->unlockOrUseButton->isVisible());
}

TEST(FirstPageGarage, AColourChosenOnAnotherBodyIsTheSavedColour) {
    FrontPageFixture front([] { DateSave::tankBase_2_State = 1; });
    FirstPage* page = front.build();
    browseTo(front, page, 2);
    const engine::RefPtr<TankObject> before(tankInFirst);
    front.tap(page->colorButton3);

    EXPECT_EQ(page->shownColorType, 3);
    EXPECT_EQ(FrontPageFixture::storedInt("tankColorType"), 3);
    // The colour is saved by itself: body 2 stays on show without being put in use.
    EXPECT_EQ(FrontPageFixture::storedInt("tankBaseType"), 1);
    EXPECT_EQ(before->getParent(), nullptr);
    EXPECT_EQ(tankInFirst->tankBaseType, 2);
    // Colour 3 appears as color_2 in the file name, one less than its number, while the 2 before
    // it is not the colour.
    EXPECT_NE(tankInFirst->turretSprite->getTexture()->debugName().find("tank_canno_2_color_2.png"),
              std::string::npos);
    EXPECT_FALSE(tankInFirst->lifeBar->isVisible());
}

// A save from elsewhere may name a body the garage does not have. It is kept as saved, shown
// like body 1, and its button changes nothing.
TEST(FirstPageGarage, AnUnknownSavedBodyShowsLikeBodyOneAndCannotBeBoughtOrUsed) {
    // 0 and 7 lie just outside the range 1 to 6; -3 and 1000 are far from it.
    for (int stored : {0, 7, -3, 1000}) {
        SCOPED_TRACE(stored);
        FrontPageFixture front([&] {
            DateSave::tankBaseType = stored;
            // More than the dearest body costs, so a lack of coins cannot be why nothing is
            // bought.
            DateSave::coinNumber = 99999;
        });
        FirstPage* page = front.build();
        EXPECT_EQ(page->shownBaseType, stored);
        // The page keeps the saved number while the tank is built as body 1, so these two values
        // differ here, unlike in the browsing test.
        EXPECT_EQ(tankInFirst->tankBaseType, 1);
        EXPECT_EQ(page->attackValue, 30);

        // Called directly, so the check does not depend on whether the button is visible for such
        // a body.
        page->btnUnlockOrUseCallback(nullptr, TouchEventType::ENDED, page->unlockOrUseButton);
        EXPECT_EQ(DateSave::tankBaseType, stored);
        EXPECT_EQ(FrontPageFixture::storedInt("tankBaseType"), stored);
        EXPECT_EQ(FrontPageFixture::storedInt("coinNumber"), 99999);
        EXPECT_EQ(page->coinLabel->getString(), "99999");
        // A purchase filed under some other body would show up here as a state other than 0.
        for (int body = 2; body <= 6; ++body)
            EXPECT_EQ(DateSave::tankBaseState(body), 0);

        // Colours do not depend on the body being known: the choice is saved and the tank is still
        // shown as body 1.
        page->btnColor_4_Callback(nullptr, TouchEventType::ENDED, page->colorButton4);
        EXPECT_EQ(FrontPageFixture::storedInt("tankColorType"), 4);
        EXPECT_EQ(tankInFirst->tankBaseType, 1);
    }
}

} // namespace
