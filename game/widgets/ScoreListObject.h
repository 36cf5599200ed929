// One row of a ranking: a background strip with a rank, a name and a score. The battle's live
// score list has a row per tank; the leaderboard page shows ten rows and the player's own.
//
// The row is never in the scene itself (arrays such as scoreList hold it): the caller places
// rowSprite, adds it to its panel and rewrites the labels when ranks or scores change. The row
// keeps its own reference to rowSprite, so the pointers stay valid for the row's whole life even
// after the panel is gone; a caller that drops a row also removes rowSprite from its parent.
#pragma once

#include "engine/core/Label.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

#include <climits>
#include <string>

class ScoreListObject : public engine::Node {
public:
    static ScoreListObject* create();
    ScoreListObject() = default;
    ~ScoreListObject() override;

    // Builds the strip and its labels. A fresh row shows rank 5 ("# 5") whatever the second
    // argument says; callers that need another rank set rankLabel's text themselves. The own row
    // has the larger, unscaled strip and yellow texts; its labels keep the positions measured on
    // the smaller strip.
    void initScoreOfListObjectFirst(const char* name, int, int score, int tankId, bool isOwnRow);
    // Shrinks the rank and the score to their rooms in the strip; callers that rewrite those
    // labels call it after. (The name is fitted once, when the row is made.)
    void fitNumbers();

    engine::Label* rankLabel = nullptr;
    engine::Label* nameLabel = nullptr;
    engine::Label* scoreLabel = nullptr;
    engine::Sprite* rowSprite = nullptr;
    int tankId = 0;
    int rank = 0;
    int score = 0;
    // What the battle's live list last wrote into rankLabel and scoreLabel (none yet: INT_MIN).
    int shownRank = INT_MIN;
    int shownScore = INT_MIN;
    // A copy: the names given (the player's name in particular) are reassigned by every reload
    // of the saved state while the row lives on.
    std::string playerName;

private:
    float rowWidth_ = 0.f;
};
