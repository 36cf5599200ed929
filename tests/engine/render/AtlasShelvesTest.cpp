// The atlas page's free space: slots never overlap, and space given back is found again.
#include "engine/render/gl/detail/AtlasShelves.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using engine::gl::AtlasShelves;

namespace {

bool overlap(const AtlasShelves::Slot& a, const AtlasShelves::Slot& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(AtlasShelvesTest, SlotsStayInsideThePageApartAndOffTheReservedCorner) {
    AtlasShelves page(256, 8, 8);
    std::vector<AtlasShelves::Slot> slots;
    const int sizes[][2] = {{30, 20}, {4, 4}, {100, 60}, {7, 1}, {256, 10}, {50, 20}, {1, 8}};
    for (const auto& wh : sizes) {
        AtlasShelves::Slot s;
        ASSERT_TRUE(page.allocate(wh[0], wh[1], s)) << wh[0] << "x" << wh[1];
        EXPECT_GE(s.w, wh[0]);
        EXPECT_GE(s.h, wh[1]);
        EXPECT_LE(s.x + s.w, 256);
        EXPECT_LE(s.y + s.h, 256);
        EXPECT_FALSE(overlap(s, {0, 0, 8, 8})) << "the white and clear texels";
        for (const auto& other : slots)
            EXPECT_FALSE(overlap(s, other));
        slots.push_back(s);
    }
    AtlasShelves::Slot s;
    EXPECT_FALSE(page.allocate(257, 1, s)) << "wider than the page";
    EXPECT_FALSE(page.allocate(0, 5, s));
}

TEST(AtlasShelvesTest, SpaceGivenBackIsReusedAndEmptyRowsMerge) {
    AtlasShelves page(128, 8, 8);
    // Fill the page with rows of 16-texel-high slots.
    std::vector<AtlasShelves::Slot> slots;
    AtlasShelves::Slot s;
    while (page.allocate(32, 16, s))
        slots.push_back(s);
    ASSERT_GT(slots.size(), 20u);
    EXPECT_FALSE(page.allocate(8, 16, s)) << "full";

    // One slot back: the same size fits again, in the same place.
    page.release(slots[5]);
    ASSERT_TRUE(page.allocate(30, 15, s));
    EXPECT_EQ(s.x, slots[5].x);
    EXPECT_EQ(s.y, slots[5].y);
    slots[5] = s;

    // Two neighbouring slots back make room for one twice as wide.
    page.release(slots[1]);
    page.release(slots[2]);
    ASSERT_TRUE(page.allocate(64, 16, s));
    EXPECT_EQ(s.y, slots[1].y);
    page.release(s);

    // Everything back: the rows merge and a tall image fits where the short rows were.
    for (size_t i = 0; i < slots.size(); ++i)
        if (i != 1 && i != 2)
            page.release(slots[i]);
    EXPECT_EQ(page.usedArea(), 0);
    EXPECT_EQ(page.usedHeight(), 8) << "only the reserved row is left";
    ASSERT_TRUE(page.allocate(128, 100, s));
}

TEST(AtlasShelvesTest, ReplacingLabelsForeverNeverRunsOutOfRoom) {
    // A long match: images that stay, and labels in a few font sizes whose text keeps changing,
    // each change a new slot and the old one given back.
    AtlasShelves page(512, 8, 8);
    std::vector<AtlasShelves::Slot> images(12), labels(20);
    for (auto& slot : images)
        ASSERT_TRUE(page.allocate(96, 60, slot));
    std::srand(7);
    auto labelSize = [](int& w, int& h) {
        const int heights[] = {21, 28, 44};
        h = heights[std::rand() % 3];
        w = 8 + std::rand() % 120;
    };
    int w = 0, h = 0;
    for (auto& slot : labels) {
        labelSize(w, h);
        ASSERT_TRUE(page.allocate(w, h, slot));
    }
    for (int step = 0; step < 200000; ++step) {
        AtlasShelves::Slot& slot = labels[size_t(std::rand()) % labels.size()];
        page.release(slot);
        labelSize(w, h);
        ASSERT_TRUE(page.allocate(w, h, slot))
            << "step " << step << ", " << page.usedArea() << " texels in use";
    }
    labels.insert(labels.end(), images.begin(), images.end());
    for (size_t i = 0; i < labels.size(); ++i)
        for (size_t j = i + 1; j < labels.size(); ++j)
            ASSERT_FALSE(overlap(labels[i], labels[j]));
}

} // namespace
