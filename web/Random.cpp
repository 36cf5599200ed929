// rand() and srand() of the browser build: the desktop's sequence (see DesktopRandom.h). Being
// defined here, the browser C library's own pair is never linked.
#include "web/DesktopRandom.h"

namespace {

web::DesktopRandom& generator() {
    static web::DesktopRandom random;
    return random;
}

} // namespace

extern "C" {

void srand(unsigned seed) {
    generator().reseed(seed);
}

int rand(void) {
    return generator().next();
}
}
