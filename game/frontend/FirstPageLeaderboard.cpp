// The leaderboard page over the front page: the ten stored rows in their stored order and, below
// them, the player's own row with the player's displayed position.
#include "game/frontend/FirstPage.h"

#include "engine/core/Format.h"

#include "game/state/DateSave.h"
#include "game/widgets/ScoreListObject.h"

using namespace engine;

namespace {
constexpr int kPanelZ = 666;
constexpr float kRowScale = 1.1f;
constexpr float kOwnRowScale = 1.2f;
constexpr float kExitScale = 0.5f;
} // namespace

void FirstPage::btnLeadboard_Callback(Ref*, TouchEventType type, Button*) {
    if (type == TouchEventType::ENDED)
        addLeadBoardUi();
}

void FirstPage::addLeadBoardUi() {
    // The flag keeps a second panel from being built over the first, which would overwrite the
    // pointer needed to remove it. Closing the panel clears it.
    if (isLeaderboardOpen)
        return;
    isLeaderboardOpen = true;
    // Called before any row is built, because the rows take their names, scores and position
    // straight from DateSave.
    DateSave::getData();

    leaderboardPanel = Sprite::create("leadboardBg.png");
    leaderboardPanel->setPosition(firstUiVisibleSize.width / 2, firstUiVisibleSize.height / 2);
    addChild(leaderboardPanel, kPanelZ);
    const Size panel = leaderboardPanel->getContentSize();

    // Rows are never sorted: they show in position order as stored.
    for (int position = 1; position <= DateSave::kLeaderboardRows; ++position) {
        const int score = DateSave::leadboardScore(position);
        auto* row = ScoreListObject::create();
        row->initScoreOfListObjectFirst(DateSave::leadboardName(position).c_str(), position, score,
                                        score, false);
        row->rowSprite->setScale(kRowScale);
        row->rankLabel->setString(format("%d", position));
        row->fitNumbers();
        // On a panel 1000 high the first row is at 880 and each next one 80 lower, so the tenth is
        // at 160. The player's own row at 80 takes what would be the eleventh place.
        row->rowSprite->setPosition(
            panel.width / 2, 0.88f * panel.height - 0.08f * panel.height * float(position - 1));
        leaderboardPanel->addChild(row->rowSprite);
        // Only the row's sprite joins the panel, so the array is what holds the row object itself.
        // Closing the panel does not empty the array.
        leadboardList->addObject(row);
    }

    auto* own = ScoreListObject::create();
    own->initScoreOfListObjectFirst(DateSave::player_Name.c_str(), 0, DateSave::player_Score,
                                    DateSave::player_Score, true);
    own->rowSprite->setScale(kOwnRowScale);
    // The row was initialised with position 0, so the rank text is set here from the saved
    // position.
    own->rankLabel->setString(format("%d", DateSave::player_Position));
    own->fitNumbers();
    own->rowSprite->setPosition(panel.width / 2, 0.08f * panel.height);
    leaderboardPanel->addChild(own->rowSprite);
    leadboardList->addObject(own);

    Button* exit = Button::create("btn_exit.png");
    const Size exitSize = exit->getContentSize();
    exit->setScale(kExitScale);
    // The margins use the size of the unscaled picture: one 100 wide puts the button's centre 31
    // from the panel's right edge.
    exit->setPosition(panel.width - 0.31f * exitSize.width, panel.height - 0.2f * exitSize.height);
    exit->addTouchEventListener([this, exit](Ref* sender, TouchEventType type) {
        btnCloseLeadboard_Callback(sender, type, exit);
    });
    leaderboardPanel->addChild(exit);
}

void FirstPage::btnCloseLeadboard_Callback(Ref*, TouchEventType type, Button*) {
    // A release that arrives when the panel is already gone is ignored.
    if (type != TouchEventType::ENDED || !leaderboardPanel)
        return;
    // The rows' sprites and the exit button are children of the panel and leave with it; the next
    // opening builds everything anew.
    leaderboardPanel->removeFromParent();
    leaderboardPanel = nullptr;
    isLeaderboardOpen = false;
}
