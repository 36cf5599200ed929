/*
 * Keeps the VORLASKADE_VERSION macro behind one function for its callers.
 */
#include "game/app/GameVersion.h"

namespace game {

const char* gameVersion() {
    return VORLASKADE_VERSION;
}

} // namespace game
