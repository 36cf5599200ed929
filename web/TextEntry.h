// Text entry on the page: while one of the game's edit boxes is being edited, a hidden text input
// lies over it and has the focus, so a phone opens its on-screen keyboard and its input method
// (composition included) types into the box. The input's text is mirrored into the box; Enter
// ends the edit with Return, leaving the input (blur) ends it plainly.
#pragma once

#include "engine/core/Types.h"

namespace web {

// Called once per animation frame with the canvas's size in pixels: tells the page where the edit
// boxes are (so a tap on one can focus the input while the browser still counts it as the player's
// gesture) and starts or ends the page's text entry when the game begins or ends editing.
void followTextEntry(const engine::Size& frame);

} // namespace web
