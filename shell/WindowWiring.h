// A window's part in a match, the same on the desktop and in the browser: minimising or losing
// the page sends the game to the background; keys, pads, the right button and a left press on
// the bare field of a running battle go to the input mapping; every other finger (the mouse's
// left button, a touch screen's) goes to the match.
#pragma once

#include "engine/render/gl/SdlPlatform.h"
#include "game/app/Session.h"
#include "shell/Match.h"
#include "shell/SdlInput.h"

namespace shell {

// `session`, `input` and `match` outlive the window.
void connectWindow(engine::SdlPlatform& window, Session& session, SdlInput& input, Match& match);

} // namespace shell
