// The rating prompt: a panel with five stars, OK and No. The opener installs its own OK handler
// and reads the number of stars chosen; the page itself only keeps the choice and closes the
// panel on No.
#pragma once

#include "engine/core/Button.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "engine/core/Types.h"

// The visible size and origin, refreshed when a page is initialised.
extern engine::Size careUserPageVisibleSize;
extern engine::Vec2 careUserPageorigin;

class CareUserPage : public engine::Layer {
public:
    static CareUserPage* create();
    CareUserPage() = default;

    // The layer, the cached visible size and origin, no stars chosen.
    bool init() override;
    // Builds the panel with its seven buttons; call once after create.
    void initCareUserPage();

    // Star N: N stars chosen, stars 1 to N filled and the others emptied.
    void btnStar_1_Callback(engine::Ref* sender, engine::TouchEventType type,
                            engine::Button* button);
    void btnStar_2_Callback(engine::Ref* sender, engine::TouchEventType type,
                            engine::Button* button);
    void btnStar_3_Callback(engine::Ref* sender, engine::TouchEventType type,
                            engine::Button* button);
    void btnStar_4_Callback(engine::Ref* sender, engine::TouchEventType type,
                            engine::Button* button);
    void btnStar_5_Callback(engine::Ref* sender, engine::TouchEventType type,
                            engine::Button* button);
    // Removes the panel with all its buttons; the page stays, empty.
    void btnRateNoCallback(engine::Ref* sender, engine::TouchEventType type,
                           engine::Button* button);
    // The OK handler an opener keeps when it installs none of its own: closes the panel like No.
    void btnRateOkCallback(engine::Ref* sender, engine::TouchEventType type,
                           engine::Button* button);

    engine::Button* starButton1 = nullptr;
    engine::Button* starButton2 = nullptr;
    engine::Button* starButton3 = nullptr;
    engine::Button* starButton4 = nullptr;
    engine::Button* starButton5 = nullptr;
    engine::Button* okButton = nullptr;
    engine::Button* noButton = nullptr;
    // Stars chosen: 0 until a star is touched, then 1 to 5.
    int rating = 0;
    engine::Sprite* panel = nullptr;

private:
    void chooseStars(int stars);
    void closePanel();
};
