// The browser build's rand() must draw exactly the desktop C library's sequence, or a seeded
// match would play differently in a browser.
#include "web/DesktopRandom.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(DesktopRandom, DrawsTheDesktopCLibrarySequenceForEverySeed) {
    for (unsigned seed : {0u, 1u, 7u, 42u, 1700000000u, 2147483648u, 4294967295u}) {
        std::srand(seed);
        web::DesktopRandom random(seed);
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(random.next(), std::rand()) << "seed " << seed << ", draw " << i;
    }
    static_assert(web::DesktopRandom::kMax == RAND_MAX);
}
