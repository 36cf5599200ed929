// The game's version, shown by --version and stored in recordings.
#pragma once

namespace game {

const char* gameVersion();

} // namespace game
