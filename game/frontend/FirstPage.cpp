// Building the front page, its counters and the two start buttons.
#include "game/frontend/FirstPage.h"

#include "engine/core/App.h"
#include "engine/core/Format.h"

#include "game/app/GameOptions.h"
#include "game/app/SceneFlow.h"
#include "game/frontend/CareUserPage.h"
#include "game/objects/TankObject.h"
#include "game/state/DateSave.h"
#include "game/widgets/ColourMarks.h"
#include "game/widgets/FitToRoom.h"
#include "game/widgets/OptionsPanel.h"
#include "game/widgets/ProgressView.h"
#include "game/widgets/ScoreListObject.h"

#include <algorithm>

using namespace engine;

Size firstUiVisibleSize;
Vec2 firstUiOrigin;
// These globals point at widgets of the current page without owning them; the page's destructor
// clears those that are still its own.
TankObject* tankInFirst = nullptr;
RefArray<ScoreListObject>* leadboardList = nullptr;
CareUserPage* ratePageUi = nullptr;
ProgressView* property_1_pProgressView = nullptr;
ProgressView* property_2_pProgressView = nullptr;
ProgressView* property_3_pProgressView = nullptr;
ProgressView* property_4_pProgressView = nullptr;

namespace {
constexpr const char* kFontFile = "font/font.ttf";
constexpr float kCounterFontSize = 36.f;
constexpr int kCounterZ = 307;
constexpr int kOptionsButtonZ = 10;
// Above the leaderboard and the rating page.
constexpr int kOptionsPanelZ = 100000;
const Color4B kCoinTextColour(253, 180, 5, 255);
// A counter's digits start at 0.3 of its panel and end before the "+" badge at 0.8: a longer
// count is shrunk to fit rather than run under the badge.
constexpr float kCounterTextRoom = 0.5f;

// Handed to startBattle() as plain numbers.
enum PlayMode { kOffline = 1, kOnline = 2 };

void fitCounterLabel(Label* label) {
    fitLabelToWidth(label, kCounterTextRoom * label->getParent()->getContentSize().width);
}

// A counter of the money or diamond panel: left-aligned, growing to the right of its anchor.
Label* addCounterLabel(Sprite* panel, int value) {
    Label* label = Label::createWithTTF(format("%d", value), kFontFile, kCounterFontSize);
    label->setAlignment(TextHAlignment::LEFT);
    label->setAnchorPoint(Vec2(0.f, 0.5f));
    label->setTextColor(kCoinTextColour);
    label->enableShadow(Color4B::kBlack, Size(2, -2), 0);
    const Size panelSize = panel->getContentSize();
    label->setPosition(0.3f * panelSize.width, 0.5f * panelSize.height);
    panel->addChild(label, kCounterZ);
    fitCounterLabel(label);
    return label;
}

// Takes the global by reference so that it can clear it, and as a template because the widgets
// differ in type. It reads the widget's parent, so it must run while the widget still exists.
template <class T> void forgetIfParent(T*& global, const Node* parent) {
    if (global && global->getParent() == parent)
        global = nullptr;
}
} // namespace

Scene* FirstPage::createFirstPageScene() {
    Scene* scene = Scene::create();
    // If the page can't be created, the scene is still returned, only empty.
    if (FirstPage* page = FirstPage::create())
        scene->addChild(page);
    return scene;
}

const std::vector<std::string>& FirstPage::pictures() {
    // In the order the page asks for them; the largest come first.
    static const std::vector<std::string> names{
        "first_ui/first_bg.png",
        "first_ui/tank_mid_bg.png",
        "first_ui/log_text.png",
        "first_ui/btn_play_offline.png",
        "first_ui/btn_play_online.png",
        "first_ui/first_page_money_bg.png",
        "first_ui/first_page_damon_bg.png",
        "tank_sign_help.png",
        "blood_bg.png",
        "blood_front.png",
        "blood_bg_gang.png",
        "tank_base.png",
        "first_ui/btn_to_left.png",
        "first_ui/btn_to_right.png",
        "first_ui/btn_paiming.png",
        "money.png",
        "first_ui/btn_unlock.png",
        "btn_color_1.png",
        "btn_color_2.png",
        "btn_color_3.png",
        "btn_color_4.png",
        "first_ui/btn_use.png",
        "first_ui/tank_shuxing_bg.png",
        "first_ui/tank_icon_attack.png",
        "first_ui/tank_icon_defence.png",
        "first_ui/tank_icon_life.png",
        "first_ui/tank_icon_speed.png",
        "first_ui/tank_property_bg.png",
        "first_ui/tank_property_front.png",
        "first_ui/text_input.png",
        "btn_free_coin_800.png",
        "btn_options.png",
    };
    return names;
}

FirstPage* FirstPage::create() {
    return createAutoreleased<FirstPage>();
}

FirstPage::~FirstPage() {
    // The globals may already belong to a newer page; only this page's own widgets are dropped.
    forgetIfParent(tankInFirst, tankStage);
    // Widgets are recognised by the parent they hang on: the rating page by this layer, each
    // property bar by its row.
    forgetIfParent(ratePageUi, this);
    forgetIfParent(property_1_pProgressView, propertyRow1);
    forgetIfParent(property_2_pProgressView, propertyRow2);
    forgetIfParent(property_3_pProgressView, propertyRow3);
    forgetIfParent(property_4_pProgressView, propertyRow4);
    // Null when init() failed before building the page; then there is nothing to release.
    if (ownLeadboardList_) {
        // A newer page may have put its own list in the global, which must stay; this page's hold
        // on its own list is released either way.
        if (leadboardList == ownLeadboardList_)
            leadboardList = nullptr;
        ownLeadboardList_->release();
    }
}

bool FirstPage::init() {
    if (!Layer::init())
        return false;
    // Must be set before initMyFirstPage(), which places everything by this size.
    firstUiVisibleSize = App::instance().getVisibleSize();
    firstUiOrigin = App::instance().getVisibleOrigin();
    initMyFirstPage();
    return true;
}

// Joins a button to one of the page's member functions and passes the button along as the
// handler's last argument. The listener keeps bare pointers to the page and the button, so neither
// may be gone when a touch arrives.
Button* FirstPage::addButton(Node* parent, const char* image, const Vec2& at, ButtonHandler handler,
                             int z) {
    Button* button = Button::create(image);
    button->setPosition(at);
    button->addTouchEventListener([this, button, handler](Ref* sender, TouchEventType type) {
        (this->*handler)(sender, type, button);
    });
    parent->addChild(button, z);
    return button;
}

void FirstPage::initMyFirstPage() {
    const float W = firstUiVisibleSize.width;
    const float H = firstUiVisibleSize.height;

    ownLeadboardList_ = RefArray<ScoreListObject>::create();
    ownLeadboardList_->retain();
    leadboardList = ownLeadboardList_;

    DateSave::getData();
    gameoptions::applyVolumes();
    shownBaseType = DateSave::tankBaseType;
    shownTurretType = DateSave::tankTurretType;
    shownColorType = DateSave::tankColorType;

    Sprite* background = Sprite::create("first_ui/first_bg.png");
    background->setPosition(W / 2, H / 2);
    // The backdrop is 16:9; a wider screen (most phones held sideways) has it scaled up to reach
    // both edges instead of showing black bars beside it.
    background->setScale(scaleToCover(background->getContentSize(), firstUiVisibleSize));
    addChild(background);

    tankStage = Sprite::create("first_ui/tank_mid_bg.png");
    tankStage->setPosition(W / 2, 0.6f * H);
    addChild(tankStage);

    Sprite* title = Sprite::create("first_ui/log_text.png");
    const Size titleSize = title->getContentSize();
    title->setPosition(0.6f * titleSize.width, H - 0.6f * titleSize.height);
    addChild(title);

    addStartButtons();
    addCounters();
    fitTitleBesideCounters(title);

    addShownTank();
    addArrows();
    leaderboardButton = addButton(this, "first_ui/btn_paiming.png", Vec2(0.2f * W, 0.38f * H),
                                  &FirstPage::btnLeadboard_Callback);
    addTankProperty();

    addNameBoxAndFreeCoins();
    addOptionsButton();
    refreshColourMarks();
}

// The lower left corner is free at every shape from 4:3 to 21:9: the start buttons stay around
// the centre and the garage ends well above it.
void FirstPage::addOptionsButton() {
    constexpr float kMargin = 14.f;
    optionsButton = Button::create("btn_options.png");
    const Size size = optionsButton->getContentSize();
    optionsButton->setPosition(kMargin + 0.5f * size.width, kMargin + 0.5f * size.height);
    optionsButton->addTouchEventListener([this](Ref*, TouchEventType type) {
        if (type == TouchEventType::ENDED)
            openOptions();
    });
    addChild(optionsButton, kOptionsButtonZ);
}

void FirstPage::openOptions() {
    OptionsPanel::open(this, kOptionsPanelZ, [this] { refreshColourMarks(); });
}

void FirstPage::refreshColourMarks() {
    constexpr float kDotMarkSize = 26.f;
    Button* buttons[4] = {colorButton1, colorButton2, colorButton3, colorButton4};
    for (int colour = 1; colour <= 4; ++colour) {
        Button* button = buttons[colour - 1];
        if (!button)
            continue;
        const Size size = button->getContentSize();
        colourmarks::setMark(button, colour, DateSave::isColorMarks,
                             Vec2(0.5f * size.width - 1.f, 0.5f * size.height - 1.f), kDotMarkSize);
    }
    if (tankInFirst && tankInFirst->getParent() == tankStage)
        colourmarks::setTankMark(tankInFirst->turretSprite, shownColorType, DateSave::isColorMarks);
}

// On a narrow screen the coin counter reaches over the title: the title keeps its left edge
// and is made just small enough to end before the counter.
void FirstPage::fitTitleBesideCounters(Sprite* title) const {
    constexpr float kGap = 8.f;
    const float width = title->getContentSize().width;
    // The title is still at scale 1 here and placed by its centre, so half its width back is the
    // left edge.
    const float left = title->getPositionX() - 0.5f * width;
    const float room = moneyPanel->getBoundingBox().minX() - kGap - left;
    // A title that fits is never enlarged, and one without width leaves before the division.
    if (!(width > 0.f) || room >= width)
        return;
    // With width 400, left edge 40 and the counter starting at 348, room is 300 and the scale
    // 0.75. No room at all gives 0 instead of a negative scale.
    const float scale = std::max(room, 0.f) / width;
    title->setScale(scale);
    // Scaling shrinks the title about its centre, so the centre moves left to hold the edge: 40 +
    // 200 * 0.75 = 190, which ends the title at 340, 8 short of the counter.
    title->setPositionX(left + 0.5f * width * scale);
}

void FirstPage::addStartButtons() {
    const float W = firstUiVisibleSize.width;
    offlineStartButton = Button::create("first_ui/btn_play_offline.png");
    const Size offline = offlineStartButton->getContentSize();
    // Offline goes right of the middle and online left, each by 0.6 of its own width, so they
    // don't touch.
    offlineStartButton->setPosition(W / 2 + 0.6f * offline.width, offline.height);
    offlineStartButton->addTouchEventListener([this](Ref* sender, TouchEventType type) {
        btnStartCallback(sender, type, offlineStartButton);
    });
    addChild(offlineStartButton);

    onlineStartButton = Button::create("first_ui/btn_play_online.png");
    const Size online = onlineStartButton->getContentSize();
    onlineStartButton->setPosition(W / 2 - 0.6f * online.width, online.height);
    onlineStartButton->addTouchEventListener([this](Ref* sender, TouchEventType type) {
        btnOnlineStartCallback(sender, type, onlineStartButton);
    });
    addChild(onlineStartButton);
}

void FirstPage::addCounters() {
    const float W = firstUiVisibleSize.width;
    const float H = firstUiVisibleSize.height;
    moneyPanel = Sprite::create("first_ui/first_page_money_bg.png");
    const Size money = moneyPanel->getContentSize();
    moneyPanel->setPosition(W - 1.8f * money.width, H - 0.6f * money.height);
    addChild(moneyPanel);
    coinLabel = addCounterLabel(moneyPanel, DateSave::coinNumber);

    diamondPanel = Sprite::create("first_ui/first_page_damon_bg.png");
    // Placed by the money panel's size, not its own, so both share one height and their centres
    // are 1.2 money widths apart: with W 1280 and width 200 they are at 920 and 1160.
    diamondPanel->setPosition(W - 0.6f * money.width, H - 0.6f * money.height);
    addChild(diamondPanel);
    diamondLabel = addCounterLabel(diamondPanel, DateSave::damonNumber);
}

void FirstPage::refreshCoinLabel() {
    coinLabel->setString(format("%d", DateSave::coinNumber));
    fitCounterLabel(coinLabel);
}

// startBattle stores the play mode and saves before the battle scene is built: the battle's
// set-up reads it back from the store.
void FirstPage::btnStartCallback(Ref*, TouchEventType type, Button*) {
    if (type == TouchEventType::ENDED)
        startMatch(kOffline);
}

void FirstPage::btnOnlineStartCallback(Ref*, TouchEventType type, Button*) {
    if (type == TouchEventType::ENDED)
        startMatch(kOnline);
}

// Two fingers may release both start buttons before the next frame: one battle is enough.
void FirstPage::startMatch(int playMode) {
    // Both buttons share this flag, so the first release decides the mode and a later one is
    // dropped.
    if (matchRequested_)
        return;
    // Set before the call, so a release that comes in while startBattle() is still at work is
    // dropped too.
    matchRequested_ = true;
    startBattle(playMode);
}
