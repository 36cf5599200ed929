// A scripted stand-in for the game's rand(): plays the given values in order, then repeats the
// last one, so a test can say exactly what each random draw returns.
#pragma once

#include "game/objects/RandomDraw.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace testsupport {

namespace detail {
inline std::vector<int> scriptedValues;
inline size_t scriptedNext = 0;
inline int scriptedRandom() {
    int value =
        scriptedNext < scriptedValues.size() ? scriptedValues[scriptedNext] : scriptedValues.back();
    ++scriptedNext;
    return value;
}
} // namespace detail

// Installs the script as the random source (undo with RandomDraw::setSource(nullptr)).
inline void playRandom(std::vector<int> values) {
    detail::scriptedValues = std::move(values);
    detail::scriptedNext = 0;
    RandomDraw::setSource(&detail::scriptedRandom);
}

// How many draws the script has served.
inline size_t scriptedDraws() {
    return detail::scriptedNext;
}

} // namespace testsupport
