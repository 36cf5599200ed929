// The field index must never pass over a thing a box touches: the battle's walls, houses and
// pickups are tested through it.
#include "game/objects/FieldIndex.h"
#include "game/objects/HouseObject.h"

#include "engine/core/Sprite.h"
#include "engine/headless/HeadlessDriver.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <vector>

using tankparts::BoxEdges;

namespace {

std::set<size_t> touchedByAll(const engine::RefArray<HouseObject>& houses, const BoxEdges& q) {
    std::set<size_t> found;
    size_t slot = 0;
    for (const HouseObject* house : houses) {
        if (house->box().overlaps(q))
            found.insert(slot);
        ++slot;
    }
    return found;
}

std::set<size_t> touchedThroughIndex(const tankparts::FieldIndex<HouseObject>& index,
                                     const engine::RefArray<HouseObject>& houses,
                                     const BoxEdges& q) {
    std::set<size_t> near, found;
    index.forEachNear(q, [&](size_t slot, const HouseObject* house) {
        EXPECT_TRUE(near.insert(slot).second) << "slot " << slot << " handed twice";
        EXPECT_EQ(house, houses.objectAtIndex(slot));
        if (house->box().overlaps(q))
            found.insert(slot);
    });
    return found;
}

} // namespace

// Frame after frame the field moves with a camera (in float, as the battle places it); now and
// then a thing is put somewhere else, a picture changes width, a place is not a number, a house
// comes or goes. The questions include boxes that touch an edge only and boxes that are not
// finite.
TEST(FieldIndex, HandsOverEveryThingABoxTouchesFrameAfterFrame) {
    engine::HeadlessDriver driver;
    unsigned state = 2024;
    auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 8; };
    auto unit = [&next] { return float(next() % 100000) / 100000.f; };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();

    for (size_t count : {size_t(0), size_t(1), size_t(7), size_t(84)}) {
        SCOPED_TRACE(count);
        engine::RefPtr<engine::RefArray<HouseObject>> houses{new engine::RefArray<HouseObject>()};
        houses->release();
        auto addHouse = [&] {
            auto* house = HouseObject::create();
            house->sprite = engine::Sprite::create();
            house->addChild(house->sprite);
            const size_t i = houses->count();
            // A column of walls shares its x.
            house->worldX = i % 3 == 0 ? 400.f : 3000.f * unit() - 1500.f;
            house->worldY = 3000.f * unit() - 1500.f;
            const float w = i % 5 == 0 ? 0.f : 20.f + 150.f * unit();
            house->sprite->setContentSize(engine::Size(w, w));
            houses->addObject(house);
        };
        for (size_t i = 0; i < count; ++i)
            addHouse();

        tankparts::FieldIndex<HouseObject> index;
        float offX = 0.f, offY = 0.f;
        for (int frame = 0; frame < 40; ++frame) {
            SCOPED_TRACE(frame);
            offX += 37.f * unit() - 18.f;
            offY += 37.f * unit() - 18.f;
            for (HouseObject* house : *houses)
                house->onScreen = engine::Vec2(house->worldX - offX, house->worldY - offY);
            const size_t n = houses->count();
            if (n > 1 && frame % 7 == 3) // one sprite put elsewhere
                houses->objectAtIndex(next() % n)->onScreen.x = 3000.f * unit() - 1500.f;
            if (n > 1 && frame % 11 == 5) // a picture grows
                houses->objectAtIndex(next() % n)->sprite->setContentSize(engine::Size(900, 900));
            if (n > 6 && frame % 13 == 6)
                houses->objectAtIndex(6)->onScreen.x = frame % 2 ? nan : inf;
            if (n > 2 && frame == 20)
                houses->removeObjectAtIndex(1);
            if (frame == 30)
                addHouse();
            index.follow(*houses);

            std::vector<BoxEdges> questions;
            for (int k = 0; k < 60; ++k)
                questions.emplace_back(3400.f * unit() - 1700.f, 3400.f * unit() - 1700.f,
                                       120.f * unit(), 120.f * unit());
            for (const HouseObject* house : *houses) {
                // Touching one side only, from the left and from the right.
                const BoxEdges box = house->box();
                BoxEdges q = box;
                q.left = box.right;
                q.right = q.left + 10;
                questions.push_back(q);
                q.right = box.left;
                q.left = q.right - 10;
                questions.push_back(q);
            }
            questions.emplace_back(nan, 0.f, 10.f, 10.f);
            questions.emplace_back(0.f, 0.f, inf, 10.f);
            questions.emplace_back(-inf, 0.f, 10.f, 10.f);
            for (const BoxEdges& q : questions)
                ASSERT_EQ(touchedThroughIndex(index, *houses, q), touchedByAll(*houses, q))
                    << "question " << q.left << ".." << q.right;
        }
    }
}
