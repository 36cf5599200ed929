// The game's version and build, shown by --version and stored in recordings.
#pragma once

namespace game {

const char* gameVersion();
// This build's identity: 16 hex digits hashed from the sources that decide how a match plays
// (made by the build). Builds of one version differ in it when their sources do, so a replay
// can tell a recording of another build.
const char* gameBuild();

} // namespace game
