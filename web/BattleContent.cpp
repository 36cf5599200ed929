#include "web/BattleContent.h"

#include "game/app/SceneFlow.h"

#include <emscripten/emscripten.h>

namespace web {

namespace {

bool contentIn = false;
void (*waitingEntry)() = nullptr;

// clang-format off
// The page fetches the content at once if it has not begun, and shows its loading bar until
// the battle is let in.
EM_JS(void, tellPageBattleWaits, (bool waiting), {
    if (Module.battleContentWait)
        Module.battleContentWait(waiting);
});
// clang-format on

void waitForContent(void (*enterBattle)()) {
    if (contentIn) {
        enterBattle();
        return;
    }
    waitingEntry = enterBattle;
    tellPageBattleWaits(true);
}

} // namespace

void holdBattlesForTheirContent() {
    setBattleContentWait(&waitForContent);
}

bool battleWaitsForContent() {
    return waitingEntry != nullptr;
}

void letWaitingBattleIn() {
    if (!waitingEntry || !contentIn)
        return;
    void (*enter)() = waitingEntry;
    waitingEntry = nullptr;
    tellPageBattleWaits(false);
    enter();
}

} // namespace web

// The page has written the battle's content into the game's files.
extern "C" EMSCRIPTEN_KEEPALIVE void vorlaskade_battle_content_in() {
    web::contentIn = true;
}
