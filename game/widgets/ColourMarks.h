// The colour-blind markings: each of the four tank colours also carries a pattern of its own
// (stripes, dots, chevrons, a ring), so the colours are told apart without colour vision. The
// marking is a child sprite of whatever shows the colour (a hull, a colour button, a score row)
// and is there only while the player wants markings.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Types.h"

#include <string>

namespace colourmarks {

// "color_mark_1.png" to "color_mark_4.png"; colours outside 1 to 4 take the fourth.
std::string markImage(int colour);

// Puts colour's marking on `host` centred at `at` (the host's own points), `size` points across,
// or takes it off. Idempotent: a host carries at most one marking. `withDot` lays the colour's
// own dot under the marking, for hosts that show no colour themselves.
void setMark(engine::Node* host, int colour, bool on, engine::Vec2 at, float size,
             bool withDot = false);
// A tank's marking: on its turret's dome, the part of a tank always in sight (it covers most of
// the hull), turning with it.
void setTankMark(engine::Node* turret, int colour, bool on);
// The marking on `host`, or null.
engine::Node* markOf(const engine::Node* host);

} // namespace colourmarks
