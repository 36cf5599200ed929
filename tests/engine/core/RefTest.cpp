#include "engine/core/Ref.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

class Item : public Ref {
public:
    explicit Item(int value) : id(value) {}
    int id;
};

Item* makeAutoreleased(int id) {
    auto* item = new Item(id);
    item->autorelease();
    return item;
}

TEST(RefTest, AutoreleasedObjectsLiveUntilTheDrainUnlessRetained) {
    AutoreleasePool::instance().drain();
    const long before = Ref::liveCount();
    Item* dropped = makeAutoreleased(1);
    RefPtr<Item> kept(makeAutoreleased(2));
    (void)dropped;
    EXPECT_EQ(Ref::liveCount(), before + 2);
    AutoreleasePool::instance().drain();
    EXPECT_EQ(Ref::liveCount(), before + 1);
    EXPECT_EQ(kept->referenceCount(), 1u);
    kept = RefPtr<Item>();
    EXPECT_EQ(Ref::liveCount(), before);
}

// Autoreleased from a destructor run by the drain: kept for the next drain, not lost.
class Chained : public Ref {
public:
    ~Chained() override { makeAutoreleased(99); }
};

TEST(RefTest, ObjectsAutoreleasedWhileDrainingWaitForTheNextDrain) {
    AutoreleasePool::instance().drain();
    const long before = Ref::liveCount();
    (new Chained())->autorelease();
    AutoreleasePool::instance().drain();
    EXPECT_EQ(Ref::liveCount(), before + 1);
    EXPECT_EQ(AutoreleasePool::instance().size(), 1u);
    AutoreleasePool::instance().drain();
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST(RefTest, RemovingFromAnArrayReleases) {
    AutoreleasePool::instance().drain();
    const long before = Ref::liveCount();
    RefPtr<RefArray<Item>> array(new RefArray<Item>());
    array->release(); // the RefPtr is the only owner
    for (int i = 0; i < 3; ++i)
        array->addObject(makeAutoreleased(i));
    AutoreleasePool::instance().drain();
    EXPECT_EQ(Ref::liveCount(), before + 4);
    EXPECT_TRUE(array->removeObject(array->objectAtIndex(1)));
    EXPECT_EQ(Ref::liveCount(), before + 3);
    array = RefPtr<RefArray<Item>>();
    EXPECT_EQ(Ref::liveCount(), before);
}

// Each step of the walk removes some elements; whatever it removes, every element present at
// the start is visited exactly once and nothing is touched after it is freed.
TEST(RefTest, SnapshotWalkVisitsEachStartingElementOnceWhileRemoving) {
    const struct {
        const char* what;
        std::vector<int> removeAtVisit; // id to remove at each visit (-1 none)
    } cases[] = {
        {"remove self", {0, 1, 2, 3, 4}},
        {"remove the next one", {1, 2, 3, 4, -1}},
        {"remove the first, twice", {0, 0, -1, -1, -1}},
        {"remove the last one first", {4, -1, -1, -1, -1}},
        {"remove an earlier one", {-1, -1, 0, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AutoreleasePool::instance().drain();
        auto* array = new RefArray<Item>();
        for (int i = 0; i < 5; ++i)
            array->addObject(makeAutoreleased(i));
        AutoreleasePool::instance().drain();
        const std::vector<Item*> start(array->begin(), array->end());
        const long before = Ref::liveCount();

        std::vector<int> visits;
        size_t step = 0;
        for (const RefPtr<Item>& item : array->snapshot()) {
            visits.push_back(item->id);
            int victim = c.removeAtVisit[step++];
            if (victim >= 0)
                array->removeObject(start[size_t(victim)]); // the snapshot keeps it alive
        }
        EXPECT_EQ(visits, (std::vector<int>{0, 1, 2, 3, 4}));
        size_t removed = 0;
        for (Item* item : start)
            removed += array->containsObject(item) ? 0 : 1;
        // Removed elements died when the snapshot went.
        EXPECT_EQ(Ref::liveCount(), before - long(removed));
        array->release();
    }
}

} // namespace
