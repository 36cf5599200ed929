// The page around the game: the saved state in IndexedDB (emscripten's IDBFS) and the messages
// the page shows.
#pragma once

#include <string>

namespace web {

// The persistent folder; settings.xml lives here.
inline constexpr const char* kSaveDir = "/save";

// Mounts the persistent folder and loads what the browser kept, then calls `ready`. When the
// browser refuses storage the console says so once and the folder lives in memory only; when
// the game is open in another tab of the site, this one loads the folder but never writes it
// back, and says so on screen.
void loadSavedState(void (*ready)());
// Writes the folder back to IndexedDB (after a save). A failure (storage full or refused) is
// logged and shown on screen once; the next save is tried as usual.
void persistSavedState();

// Shows a message over the page (the game could not start).
void pageError(const char* message);
// Hides the loading screen: the game runs.
void pageReady();
// The text of the recording the page was given to replay; empty when it holds none.
std::string pageRecordingText();

// Tells the page the first frame is on screen (the page notes the time since navigation).
void pageFirstFrame();

} // namespace web
