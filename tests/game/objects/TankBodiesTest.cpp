/*
 * Checks the table of tank bodies against the image tables and the garage prices, looking rows up
 * by body number, including numbers that have no row.
 */
#include "game/objects/TankBodies.h"

#include "game/objects/TankParts.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(TankBodies, EachBodyCarriesItsTurretAndHasArtInEveryColour) {
    struct Case {
        int body;
        int turret;
    };
    // No body carries cannons 4, 7 or 8: the fourth body has the fifth cannon.
    const Case cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 5}, {5, 6}, {6, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const TankBody* row = tankBody(c.body);
        ASSERT_NE(row, nullptr);
        // Body numbers start at 1 and rows at 0: body 4 is row 3, which holds turret 5.
        EXPECT_EQ(row, &kTankBodies[c.body - 1]);
        EXPECT_EQ(row->turret, c.turret);
        for (int colour = 1; colour <= 4; ++colour) {
            EXPECT_NE(tankparts::hullFramePrefix(c.body, colour), nullptr);
            EXPECT_NE(tankparts::turretImageName(row->turret, colour), nullptr);
        }
    }
}

TEST(TankBodies, NumbersOutsideTheSixBodiesHaveNoRow) {
    // INT_MIN makes the range check come before any body - 1, which would overflow.
    for (int body : {0, -1, 7, 9, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(body);
        EXPECT_FALSE(isTankBody(body));
        EXPECT_EQ(tankBody(body), nullptr);
    }
    // Evaluated while compiling, so the lookup must stay constexpr.
    static_assert(tankBody(6) == &kTankBodies[5] && tankBody(7) == nullptr);
}

TEST(TankBodies, ThePriceLabelReadsThePriceAndTheFirstBodyIsFree) {
    EXPECT_EQ(kTankBodies[0].garage.price, 0);
    EXPECT_EQ(kTankBodies[0].garage.priceText, nullptr);
    // Starts at 2 because body 1 has no price text and the price check looks one body back.
    for (int body = 2; body <= kTankBodyCount; ++body) {
        SCOPED_TRACE(body);
        const GarageListing& listing = tankBody(body)->garage;
        ASSERT_NE(listing.priceText, nullptr);
        EXPECT_EQ(std::string(listing.priceText), std::to_string(listing.price));
        EXPECT_GT(listing.price, tankBody(body - 1)->garage.price);
    }
}

} // namespace
