// The battle's pictures and sounds in the browser: the page fetches them while the front page
// shows (the first visit then waits only for the front page's content), writes them into the
// game's files and says so. A battle started before they are in waits for them behind the
// page's loading bar; it never starts with a picture or a sound missing.
#pragma once

namespace web {

// Registers the wait with the scene flow. Call before the game launches (an address that asks
// for a battle starts one during the launch).
void holdBattlesForTheirContent();

// A battle was asked for and its content is not in yet: the game's frames wait.
bool battleWaitsForContent();

// Once the content is in, enters the battle that waited for it (the page hides its bar).
void letWaitingBattleIn();

} // namespace web
