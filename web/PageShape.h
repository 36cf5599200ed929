// The page's shape as the game meets it on a phone: the turn-your-device hint holds the game,
// and a change of shape while no battle runs lays the front page out again.
#pragma once

namespace web {

// Whether the page shows its turn-your-device hint (a touch device held upright). While it does,
// the game waits as it does behind a hidden page: no frames run and no touch is held.
bool turnHintShown();

// After a change of the page's shape: when no battle runs, nothing is being typed and the front
// page was laid out for another shape, builds the front page again for the new one. (A running
// battle keeps its layout, shown whole between bars.) False while it has to wait (a transition,
// an edit): call again on a later frame.
bool layFrontPageOutForShape();

// Tells the page when a battle starts and ends (it keeps the screen on during one).
void followBattle();

} // namespace web
