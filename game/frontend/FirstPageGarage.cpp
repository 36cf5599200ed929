// The garage on the front page's stage: the turning tank on show, browsing the bodies, the four
// property bars, the price or the colour buttons, and the unlock/use and colour actions.
#include "game/frontend/FirstPage.h"

#include "engine/core/Action.h"
#include "engine/core/Format.h"

#include "game/objects/TankBodies.h"
#include "game/objects/TankObject.h"
#include "game/state/DateSave.h"
#include "game/widgets/ColourMarks.h"
#include "game/widgets/ProgressView.h"

using namespace engine;

namespace {
constexpr const char* kFontFile = "font/font.ttf";
constexpr const char* kUnlockImage = "first_ui/btn_unlock.png";
constexpr const char* kUseImage = "first_ui/btn_use.png";
constexpr int kShownTankZ = 8;
constexpr int kGarageWidgetZ = 307;
// The tank on show turns slowly for as long as anyone looks at the page.
constexpr float kTurnSeconds = 1000.f;
// 5000 degrees in 1000 seconds is 5 degrees a second, or one full turn in 72 seconds.
constexpr float kTurnDegrees = 5000.f;
constexpr float kPropertyBarInset = 16.f;
constexpr float kPropertyTotal = 100.f;

// These are the numbers held in the save for each body. showBodyState treats a value other than 1
// or 2 as locked.
enum BodyState { kLocked = 0, kOwned = 1, kInUse = 2 };

// A body outside 1 to 6 (a damaged or foreign save) is shown like body 1 and is never bought
// nor put in use.
int displayedBody(int body) {
    return isTankBody(body) ? body : 1;
}

// The pointer from tankBody is dereferenced without a test, which relies on displayedBody having
// mapped the number into the table first: a saved body 9 reads the entry of body 1.
const TankBody& bodyOnShow(int body) {
    return *tankBody(displayedBody(body));
}

static_assert(kTankBodyCount == DateSave::kBodyCount, "the save holds one state per garage body");
} // namespace

// --- the tank on show ---

void FirstPage::addShownTank() {
    const Size stage = tankStage->getContentSize();
    TankObject* tank = TankObject::create();
    // The body number goes through displayedBody, but the turret and the colour are passed just as
    // the fields hold them, so callers must set those fields first.
    tank->initTankFirst(stage.width / 2, stage.height / 2, "tank_base_1_1.png",
                        "tank_canno_1_color_1.png", 1.0f, 1, 100.f, 1.0f,
                        displayedBody(shownBaseType), shownTurretType, shownColorType);
    tankInFirst = tank;
    tankStage->addChild(tank, kShownTankZ);
    tank->lifeBar->setVisible(false);
    // The mark is set on the new turret sprite at every build, so a rebuilt tank has the mark of
    // the colour now on show and follows the current option.
    colourmarks::setTankMark(tank->turretSprite, shownColorType, DateSave::isColorMarks);
    tank->bodySprite->runAction(RotateBy::create(kTurnSeconds, kTurnDegrees));
}

void FirstPage::rebuildShownTank() {
    // tankInFirst is a global rather than a field of the page, so the old tank is removed only if
    // it hangs on this page's stage.
    if (tankInFirst && tankInFirst->getParent() == tankStage)
        tankInFirst->removeFromParent();
    tankInFirst = nullptr;
    // The turret comes from the body's table entry and must be stored before addShownTank, which
    // reads the field. Browsing therefore changes the turret on show but not the saved one.
    shownTurretType = bodyOnShow(shownBaseType).turret;
    addShownTank();
}

void FirstPage::addArrows() {
    const Size stage = tankStage->getContentSize();
    leftArrowButton = addButton(tankStage, "first_ui/btn_to_left.png", Vec2(0, stage.height / 2),
                                &FirstPage::btnToLeftCallback);
    rightArrowButton =
        addButton(tankStage, "first_ui/btn_to_right.png", Vec2(stage.width, stage.height / 2),
                  &FirstPage::btnToRightCallback);
}

void FirstPage::btnToRightCallback(Ref*, TouchEventType type, Button*) {
    if (type != TouchEventType::ENDED)
        return;
    // A step to the right always leaves a body to the left, so the left arrow is enabled again
    // before the right end is tested.
    leftArrowButton->setEnabled(true);
    if (shownBaseType <= kTankBodyCount - 1)
        ++shownBaseType;
    // Tested after the step, so the arrow goes dead on arrival: going from body 5 to 6 disables it
    // at once, without a further press.
    if (shownBaseType == kTankBodyCount)
        rightArrowButton->setEnabled(false);
    // Both calls read shownBaseType, so they come after the step; the tank, the bars and the
    // buttons then describe the same body.
    rebuildShownTank();
    updateProperty();
}

void FirstPage::btnToLeftCallback(Ref*, TouchEventType type, Button*) {
    if (type != TouchEventType::ENDED)
        return;
    rightArrowButton->setEnabled(true);
    if (shownBaseType > 1)
        --shownBaseType;
    // The mirror of the right end: stepping from body 2 to 1 disables the left arrow on arrival.
    if (shownBaseType == 1)
        leftArrowButton->setEnabled(false);
    rebuildShownTank();
    updateProperty();
}

// --- the widgets ---

void FirstPage::addTankProperty() {
    // The order matters: showBodyState works on the price widgets and buttons made here. It is
    // called directly rather than through updateProperty, because the four bars do not exist until
    // addPropertyRows has run. The stage and the online start button must already be there.
    addPriceAndButtons();
    showBodyState();
    addPropertyRows();
    DateSave::normaliseBodyStates();
}

void FirstPage::addPriceAndButtons() {
    const Size stage = tankStage->getContentSize();
    const float y = 0.6f * stage.height;

    priceCoinIcon = Sprite::create("money.png");
    priceCoinIcon->setPosition(0.2f * stage.width, y);
    tankStage->addChild(priceCoinIcon, kGarageWidgetZ);

    // The 1000 is only a starting text; showBodyState replaces it with the body's own price text
    // when the body is locked and has one.
    priceLabel = Label::createWithTTF(format("%d", 1000), kFontFile, 36.f);
    priceLabel->setAlignment(TextHAlignment::LEFT);
    priceLabel->setAnchorPoint(Vec2(0.f, 0.5f));
    priceLabel->setTextColor(Color4B::kWhite);
    priceLabel->enableShadow(Color4B::kBlack, Size(2, -2), 0);
    priceLabel->setPosition(0.26f * stage.width, y);
    tankStage->addChild(priceLabel, kGarageWidgetZ);

    // Placed against the start buttons' row although it sits on the stage.
    const Size online = onlineStartButton->getContentSize();
    unlockOrUseButton = Button::create(kUnlockImage);
    // With a visible width of 1000 and an online button 200 wide, x is 300 - 60 = 240, and y is
    // that button's height.
    unlockOrUseButton->setPosition(0.3f * firstUiVisibleSize.width - 0.3f * online.width,
                                   online.height);
    unlockOrUseButton->addTouchEventListener([this](Ref* sender, TouchEventType type) {
        btnUnlockOrUseCallback(sender, type, unlockOrUseButton);
    });

    const char* images[4] = {"btn_color_1.png", "btn_color_2.png", "btn_color_3.png",
                             "btn_color_4.png"};
    const ButtonHandler handlers[4] = {
        &FirstPage::btnColor_1_Callback, &FirstPage::btnColor_2_Callback,
        &FirstPage::btnColor_3_Callback, &FirstPage::btnColor_4_Callback};
    Button** buttons[4] = {&colorButton1, &colorButton2, &colorButton3, &colorButton4};
    for (int i = 0; i < 4; ++i) {
        // The buttons stand at 0.2, 0.25, 0.3 and 0.35 of the stage width, on the same line as the
        // price icon and label. The two groups overlap, so showBodyState shows one and hides the
        // other.
        const Vec2 at((0.2f + 0.05f * float(i)) * stage.width, y);
        *buttons[i] = addButton(tankStage, images[i], at, handlers[i], kGarageWidgetZ);
    }
    tankStage->addChild(unlockOrUseButton);
}

void FirstPage::addPropertyRows() {
    const Size stage = tankStage->getContentSize();
    const float rowOffsets[4] = {1.6f, 0.5f, -0.6f, -1.7f};
    const char* icons[4] = {"first_ui/tank_icon_attack.png", "first_ui/tank_icon_defence.png",
                            "first_ui/tank_icon_life.png", "first_ui/tank_icon_speed.png"};
    Sprite** rows[4] = {&propertyRow1, &propertyRow2, &propertyRow3, &propertyRow4};
    Sprite** rowIcons[4] = {&propertyIcon1, &propertyIcon2, &propertyIcon3, &propertyIcon4};
    ProgressView** bars[4] = {&property_1_pProgressView, &property_2_pProgressView,
                              &property_3_pProgressView, &property_4_pProgressView};

    // The same four values as in updateProperty, read here because the bars are still to be
    // created from them.
    const GarageListing& listing = bodyOnShow(shownBaseType).garage;
    attackValue = listing.attack;
    defenceValue = listing.defence;
    lifeValue = listing.life;
    speedValue = listing.speed;
    const int values[4] = {attackValue, defenceValue, lifeValue, speedValue};

    for (int i = 0; i < 4; ++i) {
        Sprite* row = Sprite::create("first_ui/tank_shuxing_bg.png");
        const Size rowSize = row->getContentSize();
        // Offsets are in row heights from the stage's centre, 1.1 apart: with rows 40 high, the
        // centres lie at +64, +20, -24 and -68. The order is attack, defence, life, speed, and the
        // icons, values and bars arrays must keep to it.
        row->setPosition(stage.width / 2 + rowSize.width,
                         stage.height / 2 + rowOffsets[i] * rowSize.height);
        tankStage->addChild(row);
        *rows[i] = row;

        Sprite* icon = Sprite::create(icons[i]);
        icon->setPosition(icon->getContentSize().width / 2, rowSize.height / 2);
        row->addChild(icon);
        *rowIcons[i] = icon;
    }
    // Uses the row pointers stored by the first loop, so that loop must have filled all four.
    for (int i = 0; i < 4; ++i) {
        Sprite* row = *rows[i];
        const Size rowSize = row->getContentSize();
        auto* bar = ProgressView::create();
        bar->setBackgroundTexture("first_ui/tank_property_bg.png");
        bar->setForegroundTexture("first_ui/tank_property_front.png");
        bar->setPosition(rowSize.width / 2 + kPropertyBarInset, rowSize.height / 2);
        bar->setTotalProgress(kPropertyTotal);
        bar->setCurrentProgress(float(values[i]));
        row->addChild(bar);
        *bars[i] = bar;
    }
}

// Needs addPropertyRows to have run, since the global bar pointers are used without a test. It
// only refreshes the display and saves nothing.
void FirstPage::updateProperty() {
    const GarageListing& listing = bodyOnShow(shownBaseType).garage;
    attackValue = listing.attack;
    defenceValue = listing.defence;
    lifeValue = listing.life;
    speedValue = listing.speed;
    property_1_pProgressView->setCurrentProgress(float(attackValue));
    property_2_pProgressView->setCurrentProgress(float(defenceValue));
    property_3_pProgressView->setCurrentProgress(float(lifeValue));
    property_4_pProgressView->setCurrentProgress(float(speedValue));
    showBodyState();
}

void FirstPage::setColourButtonsVisible(bool visible) {
    for (Button* button : {colorButton1, colorButton2, colorButton3, colorButton4})
        button->setVisible(visible);
}

void FirstPage::showBodyState() {
    // Mapped into the table first, so the state is looked up for an existing body even when the
    // shown number is out of range.
    const int body = displayedBody(shownBaseType);
    const int state = DateSave::tankBaseState(body);
    if (state == kOwned || state == kInUse) {
        unlockOrUseButton->loadTextureNormal(kUseImage);
        // An owned body offers USE; for the body in use the button is hidden, as there is nothing
        // left to choose.
        unlockOrUseButton->setVisible(state == kOwned);
        priceCoinIcon->setVisible(false);
        priceLabel->setVisible(false);
        setColourButtonsVisible(true);
        return;
    }
    priceCoinIcon->setVisible(true);
    priceLabel->setVisible(true);
    // A body without a price text leaves the label with whatever it said before.
    if (const char* price = bodyOnShow(body).garage.priceText)
        priceLabel->setString(price);
    unlockOrUseButton->loadTextureNormal(kUnlockImage);
    unlockOrUseButton->setVisible(true);
    setColourButtonsVisible(false);
}

// --- unlocking, putting in use, colours ---

void FirstPage::btnUnlockOrUseCallback(Ref*, TouchEventType type, Button*) {
    if (type != TouchEventType::ENDED)
        return;
    // The raw number is used here, not displayedBody: with a number outside the table body 1 is on
    // show, yet a press must neither buy nor select anything.
    const int body = shownBaseType;
    if (isTankBody(body)) {
        const int state = DateSave::tankBaseState(body);
        if (body == 1) {
            // Body 1 is never for sale: its button only ever puts it back in use.
            if (state != kLocked) {
                unlockOrUseButton->loadTextureNormal(kUseImage);
                priceCoinIcon->setVisible(false);
                priceLabel->setVisible(false);
                if (state == kOwned)
                    putShownBodyInUse();
            }
        } else if (state == kOwned) {
            putShownBodyInUse();
        } else if (state == kLocked && DateSave::coinNumber >= bodyOnShow(body).garage.price) {
            // The price may take the whole balance: 500 coins buy a body priced 500 and leave 0.
            // With too few coins the press changes nothing.
            unlockShownBody();
        }
    }
    refreshCoinLabel();
}

void FirstPage::putShownBodyInUse() {
    // The state, the body and the turret are set together before the save, so the saved turret
    // matches the saved body. The state of the body used before is not touched here;
    // normaliseBodyStates runs once tankBaseType names the new one.
    DateSave::tankBaseState(shownBaseType) = kInUse;
    DateSave::tankBaseType = shownBaseType;
    DateSave::tankTurretType = bodyOnShow(shownBaseType).turret;
    DateSave::saveData();
    DateSave::normaliseBodyStates();
    unlockOrUseButton->setVisible(false);
}

void FirstPage::unlockShownBody() {
    // The caller has already checked the balance, so the subtraction cannot go below zero. Coins
    // and state change before the one save, so the payment and the body are written together: 1200
    // coins and a price of 1000 leave 200 and an owned body.
    DateSave::coinNumber -= bodyOnShow(shownBaseType).garage.price;
    DateSave::tankBaseState(shownBaseType) = kOwned;
    DateSave::saveData();
    // The same button now reads USE, so a second press puts the body in use.
    unlockOrUseButton->loadTextureNormal(kUseImage);
    priceCoinIcon->setVisible(false);
    priceLabel->setVisible(false);
    setColourButtonsVisible(true);
}

// The field is set before the rebuild because addShownTank takes the colour from it. One colour is
// saved for the player, not one for each body.
void FirstPage::chooseColour(int colour) {
    shownColorType = colour;
    rebuildShownTank();
    DateSave::tankColorType = colour;
    DateSave::saveData();
}

// The number passed on must match the button's place in the arrays of addPriceAndButtons, which
// pair each picture with its handler.
void FirstPage::btnColor_1_Callback(Ref*, TouchEventType type, Button*) {
    if (type == TouchEventType::ENDED)
        chooseColour(1);
}
void FirstPage::btnColor_2_Callback(Ref*, TouchEventType type, Button*) {
    if (type == TouchEventType::ENDED)
        chooseColour(2);
}
void FirstPage::btnColor_3_Callback(Ref*, TouchEventType type, Button*) {
    if (type == TouchEventType::ENDED)
        chooseColour(3);
}
void FirstPage::btnColor_4_Callback(Ref*, TouchEventType type, Button*) {
    if (type == TouchEventType::ENDED)
        chooseColour(4);
}
