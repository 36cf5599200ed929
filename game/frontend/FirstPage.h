// The front page: title, coin and diamond counters, the garage with the tank on show, the
// leaderboard, the player's name box, the one-time free-coin offer and the two start buttons.
//
// Every build reads the saved state afresh; the page keeps no copy of it beyond the garage's
// display fields (the body, turret and colour on show and the four property values). Widgets are
// owned by the scene graph; the page keeps plain pointers to them.
//
// Button handlers act on the touch-ended event only.
#pragma once

#include "engine/core/Button.h"
#include "engine/core/EditBox.h"
#include "engine/core/Label.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Sprite.h"
#include "engine/core/Types.h"

#include <string>
#include <vector>

class CareUserPage;
class ProgressView;
class ScoreListObject;
class TankObject;

// The visible size and origin, cached when a page is initialised; all the page's layout uses them.
extern engine::Size firstUiVisibleSize;
extern engine::Vec2 firstUiOrigin;
// The tank on show in the garage (a child of the stage).
extern TankObject* tankInFirst;
// Every leaderboard row built by the current page's openings, held by the array.
extern engine::RefArray<ScoreListObject>* leadboardList;
// The rating prompt opened from the front page, while it is in the page.
extern CareUserPage* ratePageUi;
// The attack, defence, life and speed bars of the garage.
extern ProgressView* property_1_pProgressView;
extern ProgressView* property_2_pProgressView;
extern ProgressView* property_3_pProgressView;
extern ProgressView* property_4_pProgressView;

class FirstPage : public engine::Layer, public engine::EditBoxDelegate {
public:
    // A new scene holding a new, built front page (autoreleased).
    static engine::Scene* createFirstPageScene();
    static FirstPage* create();
    // The pictures every front page shows, whatever the saved state (the tank on show adds its
    // own parts): the launch has them decoded while the window opens.
    static const std::vector<std::string>& pictures();
    FirstPage() = default;
    ~FirstPage() override;

    // The layer's initialisation, the visible size and origin, then initMyFirstPage.
    bool init() override;

    using ButtonHandler = void (FirstPage::*)(engine::Ref* sender, engine::TouchEventType type,
                                              engine::Button* button);

    // Builds the whole page from the saved state.
    virtual void initMyFirstPage();
    // Store the play mode (1 offline, 2 online) and save, then the battle moves in from the left.
    virtual void btnStartCallback(engine::Ref* sender, engine::TouchEventType type,
                                  engine::Button* button);
    virtual void btnOnlineStartCallback(engine::Ref* sender, engine::TouchEventType type,
                                        engine::Button* button);
    // Browse the bodies; the arrows disable themselves at bodies 6 and 1.
    virtual void btnToRightCallback(engine::Ref* sender, engine::TouchEventType type,
                                    engine::Button* button);
    virtual void btnToLeftCallback(engine::Ref* sender, engine::TouchEventType type,
                                   engine::Button* button);
    // Buys the body on show when the balance covers its price, or puts an owned body in use.
    virtual void btnUnlockOrUseCallback(engine::Ref* sender, engine::TouchEventType type,
                                        engine::Button* button);
    virtual void btnLeadboard_Callback(engine::Ref* sender, engine::TouchEventType type,
                                       engine::Button* button);
    virtual void btnCloseLeadboard_Callback(engine::Ref* sender, engine::TouchEventType type,
                                            engine::Button* button);
    // The colour in use becomes 1 to 4, whichever body is on show.
    virtual void btnColor_1_Callback(engine::Ref* sender, engine::TouchEventType type,
                                     engine::Button* button);
    virtual void btnColor_2_Callback(engine::Ref* sender, engine::TouchEventType type,
                                     engine::Button* button);
    virtual void btnColor_3_Callback(engine::Ref* sender, engine::TouchEventType type,
                                     engine::Button* button);
    virtual void btnColor_4_Callback(engine::Ref* sender, engine::TouchEventType type,
                                     engine::Button* button);

    // The name box: every event stores the box's text as the player's name and saves.
    void editBoxEditingDidBegin(engine::EditBox* editBox) override;
    void editBoxEditingDidEnd(engine::EditBox* editBox) override;
    void editBoxTextChanged(engine::EditBox* editBox, const std::string& text) override;
    void editBoxReturn(engine::EditBox* editBox) override;

    // --- garage ---
    // The table values, the bars and the state display for the body on show.
    void updateProperty();
    // Price, unlock/use and colour buttons, property rows, icons and bars; then normalises the
    // body states and saves.
    void addTankProperty();

    // --- leaderboard ---
    // Builds the leaderboard page over the front page; ignored while it is open.
    void addLeadBoardUi();

    // --- free coins ---
    void showRatePageForUser(engine::Ref* sender, engine::TouchEventType type,
                             engine::Button* button);
    void btnRateOkCallback(engine::Ref* sender, engine::TouchEventType type,
                           engine::Button* button);
    void removeFreeBtn_800(engine::Node* node);
    // Sixteen coins fly into the coin panel, each worth 50 when it lands.
    void addCoin800();
    void addLabelCoin(engine::Node* node);
    void removeAddMoneyNumberTip(engine::Node* node);

    // --- fields, in their declared order ---
    engine::Sprite* moneyPanel = nullptr;
    engine::Sprite* diamondPanel = nullptr;
    engine::Button* colorButton1 = nullptr;
    engine::Button* colorButton2 = nullptr;
    engine::Button* colorButton3 = nullptr;
    engine::Button* colorButton4 = nullptr;
    engine::Button* onlineStartButton = nullptr;
    engine::Button* offlineStartButton = nullptr;
    engine::Button* unlockOrUseButton = nullptr;
    engine::Button* leftArrowButton = nullptr;
    engine::Button* rightArrowButton = nullptr;
    engine::Button* leaderboardButton = nullptr;
    engine::Sprite* tankStage = nullptr;
    engine::Sprite* propertyRow1 = nullptr;
    engine::Sprite* propertyRow2 = nullptr;
    engine::Sprite* propertyRow3 = nullptr;
    engine::Sprite* propertyRow4 = nullptr;
    engine::Sprite* priceCoinIcon = nullptr;
    engine::Sprite* propertyIcon1 = nullptr;
    engine::Sprite* propertyIcon2 = nullptr;
    engine::Sprite* propertyIcon3 = nullptr;
    engine::Sprite* propertyIcon4 = nullptr;
    engine::Sprite* leaderboardPanel = nullptr;
    engine::Label* coinLabel = nullptr;
    engine::Label* diamondLabel = nullptr;
    engine::Label* priceLabel = nullptr;
    int shownBaseType = 1;
    int shownTurretType = 1;
    int shownColorType = 1;
    int attackValue = 0;
    int defenceValue = 0;
    int lifeValue = 0;
    int speedValue = 0;
    bool isLeaderboardOpen = false;
    engine::Button* freeCoinButton = nullptr;
    // The gear in the lower left corner: opens the options panel.
    engine::Button* optionsButton = nullptr;

    // The tag of the name box.
    static constexpr int kNameBoxTag = 101;

private:
    engine::Button* addButton(engine::Node* parent, const char* image, const engine::Vec2& at,
                              ButtonHandler handler, int z = 0);
    // The counters: the balance and the diamonds in their panels.
    void addCounters();
    void fitTitleBesideCounters(engine::Sprite* title) const;
    void addStartButtons();
    void addOptionsButton();
    void openOptions();
    // The colour markings of the colour buttons and the tank on show, as the options say.
    void refreshColourMarks();
    void startMatch(int playMode);
    // The tank on show at the stage's centre, turning slowly, without its life bar.
    void addShownTank();
    void rebuildShownTank();
    void addArrows();
    void addPriceAndButtons();
    void addPropertyRows();
    // Unlock/use button, price and colours as the saved state of the body on show says.
    void showBodyState();
    void setColourButtonsVisible(bool visible);
    void chooseColour(int colour);
    void putShownBodyInUse();
    void unlockShownBody();
    void refreshCoinLabel();
    // The name box and, until the free coins were collected, the free-coin button.
    void addNameBoxAndFreeCoins();
    void addNameBox();
    void storeName(const std::string& name);

    // The array this page created for its leaderboard rows (retained while the page lives).
    engine::RefArray<ScoreListObject>* ownLeadboardList_ = nullptr;
    // A start button was released: the battle is on its way.
    bool matchRequested_ = false;
};
