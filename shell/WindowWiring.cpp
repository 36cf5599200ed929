/*
 * Hooks the window's four callbacks up to the rest of the shell: background and foreground notices
 * become calls on the application, raw SDL events go through the input mapping, and touches go to
 * the match.
 */
#include "shell/WindowWiring.h"

#include "game/app/AppDelegate.h"
#include "game/battle/BattleProbe.h"

#include <SDL.h>

namespace shell {

void connectWindow(engine::SdlPlatform& window, Session& session, SdlInput& input, Match& match) {
    window.onBackground = [&session] { session.app()->applicationDidEnterBackground(); };
    // The application is asked of the session at each notice, not kept from the time of wiring.
    window.onForeground = [&session] { session.app()->applicationWillEnterForeground(); };
    window.onRawEvent = [&window, &input](const void* e) {
        ShellActions actions;
        actions.toggleFullscreen = [&window] { window.toggleFullscreen(); };
        actions.windowToPoints = [&window](int x, int y) { return window.windowToPoints(x, y); };
        actions.onBareField = [](engine::Vec2 p) { return BattleProbe::onBareField(p); };
        return input.handle(*static_cast<const SDL_Event*>(e), actions);
    };
    window.touchSink = [&match](engine::TouchPhase phase, int id, engine::Vec2 p) {
        match.touch(phase, id, p);
    };
}

} // namespace shell
