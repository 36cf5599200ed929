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
// clang-format on

bool sameSize(const engine::Size& a, const engine::Size& b) {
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
    if (BattleProbe::numbers().inBattle ||
        sameSize(scene->getLayoutSize(), app.getNextLayoutSize()))
        return true;
    app.replaceScene(createFrontPageScene());
    return true;
}

} // namespace web
