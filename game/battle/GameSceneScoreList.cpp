// The live ranking in the top-right corner: every row takes its tank's score, is ranked against
// the others (ties go to the later tank) and is dropped when its tank is gone.
#include "game/battle/BattleGlobals.h"
#include "game/battle/GameScene.h"

#include "engine/core/Format.h"

#include "game/objects/EnemyTankObject.h"
#include "game/objects/TankObject.h"
#include "game/widgets/ScoreListObject.h"

using namespace engine;

namespace {
// The row takes its tank's score; false when the tank is gone.
bool takeTankScore(ScoreListObject* row) {
    bool found = false;
    for (EnemyTankObject* bot : *enemyList) {
        if (bot->tankId == row->tankId) {
            row->score = bot->score;
            found = true;
        }
    }
    if (tankHero->tankId == row->tankId) {
        row->score = tankHero->score;
        found = true;
    }
    return found;
}

bool beats(const ScoreListObject* other, const ScoreListObject* row) {
    return other->score > row->score || (other->score == row->score && other->tankId > row->tankId);
}
} // namespace

void GameScene::updateScoreList() {
    // Every row takes its tank's score and the rows of tanks that are gone leave before any
    // row is ranked: ranking a row against scores that were not yet brought up to date put two
    // rows on the same rank (and left a slot empty) for a frame whenever scores overtook.
    bool tankGone = false;
    for (ScoreListObject* row : *scoreList)
        tankGone = !takeTankScore(row) || tankGone;
    if (tankGone) {
        for (const RefPtr<ScoreListObject>& held : scoreList->snapshot()) {
            ScoreListObject* row = held.get();
            if (takeTankScore(row))
                continue;
            row->rowSprite->removeFromParent();
            row->removeFromParent();
            scoreList->removeObject(row);
        }
    }

    const float boardWidth = scoreBoard->getContentSize().width;
    const float boardHeight = scoreBoard->getContentSize().height;
    for (ScoreListObject* row : *scoreList) {
        int rank = 1;
        for (ScoreListObject* other : *scoreList)
            if (other->tankId != row->tankId && beats(other, row))
                ++rank;
        row->rank = rank;
        row->rowSprite->setPosition(0.5f * boardWidth,
                                    boardHeight - 0.15f * boardHeight * float(rank));
        // Ranks and scores change now and then, the list is laid out every frame.
        const bool rewrite = row->shownRank != rank || row->shownScore != row->score;
        if (row->shownRank != rank) {
            row->rankLabel->setString(format("# %d", rank));
            row->shownRank = rank;
        }
        if (row->shownScore != row->score) {
            row->scoreLabel->setString(format("%d", row->score));
            row->shownScore = row->score;
        }
        if (rewrite)
            row->fitNumbers();
    }
}
