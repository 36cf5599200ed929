/*
 * Drives the front page's free-coin offer and its name box, and checks the page, the DateSave
 * members and the stored settings against each other. The offer runs in a fixed order: the button
 * opens the prompt held in ratePageUi, OK closes it, and 60 frames later the offer is stored as
 * taken and 16 coins fly, each worth 50 and saved as it lands. Time is counted in frames, 30 to
 * the second, so the step counts decide which stage a check sees. Name edits reach player_Name and
 * the store at once, before editing ends.
 */
#include "tests/game/frontend/FrontPageFixture.h"

#include "engine/core/EditBox.h"
#include "game/frontend/CareUserPage.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

using engine::TouchEventType;

int hostCalls(FrontPageFixture& front, const std::string& method) {
    int n = 0;
    for (const auto& call : front.driver().host().calls())
        n += call.method == method;
    return n;
}

int payoutSounds(FrontPageFixture& front) {
    int n = 0;
    // The file is matched as a part of the recorded path, so a folder in front of it does not
    // matter.
    for (const auto& e : front.driver().audio().events())
        n += e.kind == engine::RecordingAudio::Event::EFFECT &&
             e.file.find("sound/use_money.mp3") != std::string::npos;
    return n;
}

// Null when the page has no child with the tag or the child is not an edit box.
engine::EditBox* nameBoxOf(FirstPage* page) {
    return dynamic_cast<engine::EditBox*>(page->getChildByTag(FirstPage::kNameBoxTag));
}

// Opens the prompt through the free-coin button, touches `stars` (0: none) and confirms.
CareUserPage* confirmRating(FrontPageFixture& front, FirstPage* page, int stars) {
    front.tap(page->freeCoinButton);
    // Copied before OK is tapped, because closing the prompt sets ratePageUi to null. Callers use
    // the result only to tell whether the prompt opened.
    CareUserPage* prompt = ratePageUi;
    if (!prompt)
        return nullptr;
    engine::Button* buttons[5] = {prompt->starButton1, prompt->starButton2, prompt->starButton3,
                                  prompt->starButton4, prompt->starButton5};
    if (stars > 0)
        front.tap(buttons[stars - 1]);
    front.tap(prompt->okButton);
    return prompt;
}

TEST(FirstPageFreeCoins, ConfirmingPaysEightHundredAsSixteenSavedCreditsWhateverTheStars) {
    struct Case {
        int stars;
        int storeRatingCalls;
    };
    // Five stars make one store call, three or none make no call, and the payout is the same for
    // all three cases.
    for (const Case& c : {Case{0, 0}, Case{5, 1}, Case{3, 0}}) {
        SCOPED_TRACE(c.stars);
        FrontPageFixture front([] { DateSave::coinNumber = 100; });
        FirstPage* page = front.build();
        ASSERT_NE(page->freeCoinButton, nullptr);
        EXPECT_TRUE(page->freeCoinButton->isVisible());

        front.tap(page->freeCoinButton);
        EXPECT_FALSE(page->freeCoinButton->isVisible());
        ASSERT_NE(ratePageUi, nullptr);
        EXPECT_EQ(ratePageUi->getParent(), page);
        EXPECT_EQ(ratePageUi->getLocalZOrder(), 888);
        CareUserPage* prompt = ratePageUi;
        engine::Button* stars[5] = {prompt->starButton1, prompt->starButton2, prompt->starButton3,
                                    prompt->starButton4, prompt->starButton5};
        // With no stars there is nothing to touch, and the index would be -1.
        if (c.stars > 0)
            front.tap(stars[c.stars - 1]);
        front.tap(prompt->okButton);
        EXPECT_EQ(ratePageUi, nullptr);
        EXPECT_EQ(hostCalls(front, "custermCareJni"), c.storeRatingCalls);

        // The thank-you note fades for 2 s; only then is the offer collected.
        front.step(59);
        EXPECT_FALSE(FrontPageFixture::storedBool("isHasShowUserCare"));
        EXPECT_EQ(payoutSounds(front), 0);
        // Frame 60 completes the two seconds. The offer is stored as taken when the payout starts,
        // not when it ends, so a player who leaves during the flight cannot collect it twice.
        front.step(1);
        EXPECT_TRUE(FrontPageFixture::storedBool("isHasShowUserCare"));
        EXPECT_EQ(payoutSounds(front), 1);

        // Coins land within 0.5 to 1.5 s, each saved as it lands.
        int last = DateSave::coinNumber;
        // 50 frames are about 1.67 s, enough for the latest coin at 1.5 s.
        for (int frame = 0; frame < 50; ++frame) {
            front.step();
            // Several coins may land in one frame and none in another, so the gain is a multiple
            // of 50, zero included.
            EXPECT_EQ((DateSave::coinNumber - last) % 50, 0);
            EXPECT_EQ(FrontPageFixture::storedInt("coinNumber"), DateSave::coinNumber);
            EXPECT_EQ(page->coinLabel->getString(), std::to_string(DateSave::coinNumber));
            last = DateSave::coinNumber;
        }
        // 100 at the start plus 16 coins of 50.
        EXPECT_EQ(DateSave::coinNumber, 900);
        EXPECT_FALSE(page->freeCoinButton->isVisible());
    }
}

TEST(FirstPageFreeCoins, ThePayoutShowsItsTipAndMakesNoSoundWithEffectsOff) {
    FrontPageFixture front([] { DateSave::isPlayEffect = false; });
    FirstPage* page = front.build();
    // Called directly, without the prompt or the note, so the tip and the coins are there before
    // any frame is stepped.
    page->addCoin800();
    // A counted reference keeps the label alive after the page drops it, so its parent can still
    // be asked for below.
    engine::RefPtr<engine::Label> tip;
    int coins = 0;
    for (engine::Node* child : page->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child);
            label && label->getString() == "+  800")
            tip = label;
        coins += child->getLocalZOrder() == 888 && dynamic_cast<engine::Sprite*>(child) != nullptr;
    }
    EXPECT_EQ(coins, 16);
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->getLocalZOrder(), 6);
    front.step(6);
    EXPECT_FLOAT_EQ(tip->getScale(), 1.5f);
    front.step(24);
    EXPECT_EQ(tip->getParent(), nullptr);
    EXPECT_EQ(payoutSounds(front), 0);
}

TEST(FirstPageFreeCoins, LeavingMidPayoutCreditsOnlyTheCoinsThatLanded) {
    FrontPageFixture front;
    FirstPage* page = front.build();
    confirmRating(front, page, 4);
    // 25 frames are about 0.83 s, inside the 0.5 to 1.5 s in which coins land, so some have landed
    // and others are still in the air.
    front.step(60 + 25); // the note, then part of the flight
    const int landed = DateSave::coinNumber;
    EXPECT_GT(landed, 0);
    EXPECT_LT(landed, 800);
    EXPECT_TRUE(FrontPageFixture::storedBool("isHasShowUserCare"));

    engine::App::instance().replaceScene(engine::Scene::create());
    // Two seconds, longer than the latest landing: coins still in flight when the scene was
    // replaced must add nothing.
    front.step(60);
    EXPECT_EQ(DateSave::coinNumber, landed);
    EXPECT_EQ(FrontPageFixture::storedInt("coinNumber"), landed);

    // The offer is gone for good.
    FirstPage* again = front.build();
    // A collected offer leaves no button at all, unlike one that was closed, whose button is only
    // hidden.
    EXPECT_EQ(again->freeCoinButton, nullptr);
}

TEST(FirstPageFreeCoins, ClosingThePromptHidesTheOfferUntilThePageIsBuiltAgain) {
    FrontPageFixture front;
    FirstPage* page = front.build();
    front.tap(page->freeCoinButton);
    CareUserPage* prompt = ratePageUi;
    front.tap(prompt->noButton);
    // Three seconds are past the note and the first landings, so a payout started by mistake would
    // show in the checks below.
    front.step(90);
    EXPECT_FALSE(page->freeCoinButton->isVisible());
    EXPECT_EQ(DateSave::coinNumber, 0);
    EXPECT_FALSE(FrontPageFixture::storedBool("isHasShowUserCare"));

    // Hiding the button is not saved, so a new page makes the offer again.
    FirstPage* again = front.build();
    ASSERT_NE(again->freeCoinButton, nullptr);
    EXPECT_TRUE(again->freeCoinButton->isVisible());
}

TEST(FirstPageNameBox, TheBoxIsSetUpForANameOfEightCharacters) {
    FrontPageFixture front([] { DateSave::player_Name = "Ana"; });
    FirstPage* page = front.build();
    engine::EditBox* box = nameBoxOf(page);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getContentSize(), engine::Size(250, 50));
    EXPECT_EQ(box->getPosition(), engine::Vec2(480, 0.38f * 640));
    EXPECT_EQ(box->getText(), "Ana");
    EXPECT_EQ(box->getPlaceHolder(), "Ana");
    EXPECT_EQ(box->getMaxLength(), 8);
    EXPECT_EQ(box->getInputFlag(), engine::EditBox::InputFlag::INITIAL_CAPS_WORD);
    EXPECT_EQ(box->getReturnType(), engine::EditBox::KeyboardReturnType::DONE);
    EXPECT_EQ(box->getDelegate(), page);
}

TEST(FirstPageNameBox, EveryEditIsSavedAndAnEmptiedNameIsStoredEmpty) {
    FrontPageFixture front([] { DateSave::player_Name = "Ana"; });
    FirstPage* page = front.build();
    engine::EditBox* box = nameBoxOf(page);
    front.tap(box);
    ASSERT_TRUE(box->isEditing());

    // The typed z is stored as a capital because the box starts each word with one.
    box->insertText(" zoë");
    EXPECT_EQ(FrontPageFixture::storedText("player_Name"), "Ana Zoë");
    // Eight characters at most, and never half of a two-byte letter.
    box->insertText("éééééé");
    // Seven of the eight places were taken, so one of the six letters fits. The name is then 8
    // characters but 10 bytes, which is why the limit cannot be counted in bytes.
    EXPECT_EQ(box->getText(), "Ana Zoëé");
    EXPECT_TRUE(engine::utf8::isValid(FrontPageFixture::storedText("player_Name")));
    EXPECT_EQ(FrontPageFixture::storedText("player_Name"), "Ana Zoëé");

    // Ten deletions for eight characters: the last two meet an empty box and must change nothing.
    for (int i = 0; i < 10; ++i)
        box->deleteBackward();
    EXPECT_EQ(FrontPageFixture::storedText("player_Name"), "");
    // Return on an empty box must keep the empty name and not bring back the placeholder "Ana".
    box->pressReturn();
    EXPECT_EQ(DateSave::player_Name, "");
    EXPECT_EQ(FrontPageFixture::storedText("player_Name"), "");

    // A name that looks like a format is only ever text.
    front.tap(box);
    box->insertText("%s%n%x");
    front.driver().tap(engine::Vec2(900, 600)); // elsewhere: editing ends
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(FrontPageFixture::storedText("player_Name"), "%s%n%x");
}

// The box being edited shows a caret after the last character, blinking every half second and
// back on at once with each change; none while not editing.
TEST(FirstPageNameBox, ACaretBlinksAtTheInsertionPointWhileEditing) {
    FrontPageFixture front([] { DateSave::player_Name = "Ana"; });
    FirstPage* page = front.build();
    engine::EditBox* box = nameBoxOf(page);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isCaretShown());
    front.tap(box);
    ASSERT_TRUE(box->isEditing());
    EXPECT_TRUE(box->isCaretShown());
    const float afterAna = box->getCaretX();
    EXPECT_GT(afterAna, 10.f + 20.f) << "after the three letters, not at the box's start";

    // Half a second is 15 frames; rounding keeps a float product just under a whole number from
    // losing a frame.
    const int half = int(std::lround(engine::EditBox::kCaretBlinkSeconds * 30));
    front.driver().step(half);
    EXPECT_FALSE(box->isCaretShown());
    front.driver().step(half);
    EXPECT_TRUE(box->isCaretShown());
    // Leaves the caret in its dark half, so the check after typing proves that the edit itself
    // turned it on.
    front.driver().step(half);
    EXPECT_FALSE(box->isCaretShown());

    box->insertText("x");
    EXPECT_TRUE(box->isCaretShown()) << "typing shows the caret at once";
    EXPECT_GT(box->getCaretX(), afterAna);
    box->deleteBackward();
    EXPECT_FLOAT_EQ(box->getCaretX(), afterAna);
    // The x is already gone, so three deletions clear "Ana".
    for (int i = 0; i < 3; ++i)
        box->deleteBackward();
    EXPECT_FLOAT_EQ(box->getCaretX(), 10.f) << "an empty box waits at its start";

    // However long the name, the caret stays inside the box.
    box->insertText("WWWWWWWW");
    EXPECT_LE(box->getCaretX(), box->getContentSize().width);

    box->pressReturn();
    EXPECT_FALSE(box->isCaretShown());
    // A whole blink period later the caret is still off, so the blinking has stopped and was not
    // just in its dark half.
    front.driver().step(2 * half);
    EXPECT_FALSE(box->isCaretShown());
}

TEST(FirstPageNameBox, TextChangesOfAnotherBoxAreIgnored) {
    FrontPageFixture front([] { DateSave::player_Name = "Ana"; });
    FirstPage* page = front.build();
    engine::EditBox* other =
        engine::EditBox::create(engine::Size(100, 40), "first_ui/text_input.png");
    other->setTag(7);
    // The page's callback is called directly with a box that was never added to the page.
    page->editBoxTextChanged(other, "Intruder");
    EXPECT_EQ(DateSave::player_Name, "Ana");
    page->editBoxTextChanged(nameBoxOf(page), "Bo");
    EXPECT_EQ(FrontPageFixture::storedText("player_Name"), "Bo");
}

} // namespace

// A balance near the largest int takes the free coins up to it, never round to a negative one.
TEST(FirstPageFreeCoins, ThePayoutStopsAtTheLargestBalance) {
    // There is room for 647 more coins: twelve landings add 600, the thirteenth can add just 47,
    // and the last three add nothing.
    FrontPageFixture front([] { DateSave::coinNumber = 2147483000; });
    FirstPage* page = front.build();
    ASSERT_NE(confirmRating(front, page, 0), nullptr);
    // 60 frames for the note and 50 for the flight, so all 16 coins have landed.
    front.step(60 + 50);
    EXPECT_EQ(DateSave::coinNumber, INT_MAX);
    EXPECT_EQ(FrontPageFixture::storedInt("coinNumber"), INT_MAX);
    EXPECT_EQ(page->coinLabel->getString(), std::to_string(INT_MAX));
}
