/*
 * Shell::tick drives this: before stepping frames it reads the hint and, after a resize, lays the
 * front page out again; after them it reports the battle state.
 */
#include "web/PageShape.h"

#include "engine/core/App.h"
#include "engine/core/EditBox.h"
#include "game/app/SceneFlow.h"
#include "game/battle/BattleProbe.h"

#include <emscripten/emscripten.h>

#include <cmath>

namespace web {

namespace {

// clang-format off
EM_JS(bool, pageShowsTurnHint, (), {
    return !!(Module.turnHintShown && Module.turnHintShown());
});

EM_JS(void, tellPageBattleRuns, (bool running), {
    if (Module.battleRunning)
        Module.battleRunning(running);
});
// clang-format on

bool sameSize(const engine::Size& a, const engine::Size& b) {
    // Less than half a unit apart counts as equal: 1280 matches 1280.4 but not 1280.5.
    return std::fabs(a.width - b.width) < 0.5f && std::fabs(a.height - b.height) < 0.5f;
}

} // namespace

bool turnHintShown() {
    return pageShowsTurnHint();
}

bool layFrontPageOutForShape() {
    auto& app = engine::App::instance();
    engine::Scene* scene = app.getRunningScene();
    if (!scene || app.isInTransition() || engine::EditBox::focused())
        return false;
    // True lets Shell::followPageShape record the canvas size, so it stops asking until that
    // changes.
    if (BattleProbe::numbers().inBattle ||
        sameSize(scene->getLayoutSize(), app.getNextLayoutSize()))
        return true;
    app.replaceScene(createFrontPageScene());
    return true;
}

void followBattle() {
    static bool told = false;
    const bool running = BattleProbe::numbers().inBattle;
    // `told` starts false, so the page hears nothing before the first battle.
    if (running != told) {
        told = running;
        tellPageBattleRuns(running);
    }
}

} // namespace web
