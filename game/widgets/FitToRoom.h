// Keeping texts and backdrops to the room a layout gives them, at every window shape: a long
// name stops before the score beside it, a big count stays on its panel, a 16:9 backdrop
// reaches both edges of a wider screen.
#pragma once

#include "engine/core/Label.h"
#include "engine/core/Types.h"

#include <string>

// Scales the label down (never up) so that it is at most `room` points wide; returns the scale.
float fitLabelToWidth(engine::Label* label, float room);

// Shows `text` in the label scaled down to fit `room`, but never below `minScale`: a text still
// too wide at that scale loses its end, and an ellipsis marks the cut.
void setTextFittingWidth(engine::Label* label, const std::string& text, float room, float minScale);

// The uniform scale (at least 1) at which something of `content` size covers all of `area`.
float scaleToCover(const engine::Size& content, const engine::Size& area);
