#include "game/objects/RandomDraw.h"

#include "engine/core/App.h"

#include <cstdlib>

namespace {

constexpr double kTwoPow31 = 2147483648.0;

RandomDraw::Source currentSource = nullptr;

} // namespace

void RandomDraw::setSource(Source source) {
    currentSource = source;
}

int RandomDraw::nextInt() {
    return currentSource ? currentSource() : std::rand();
}

double RandomDraw::unit() {
    return double(nextInt()) / kTwoPow31;
}

float RandomDraw::unitSingle() {
    return float(nextInt()) / float(kTwoPow31);
}

void RandomDraw::reseed() {
    // Unsigned arithmetic: the sum of a random integer and the time may exceed int's range.
    auto seed =
        static_cast<unsigned>(nextInt()) + static_cast<unsigned>(engine::App::instance().now());
    std::srand(seed);
}
