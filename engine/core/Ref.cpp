#include "engine/core/Ref.h"

#include <atomic>

namespace engine {

namespace {
// Counted atomically: textures may be decoded off the main thread.
std::atomic<long> gLiveRefs{0};
} // namespace

Ref::Ref() {
    ++gLiveRefs;
}

Ref::~Ref() {
    --gLiveRefs;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

long Ref::liveCount() {
    return gLiveRefs.load();
}

AutoreleasePool& AutoreleasePool::instance() {
    // Never destroyed: objects still pending at exit must not be released after the caches and
    // the app they refer to have gone.
    static auto* pool = new AutoreleasePool();
    return *pool;
}

void AutoreleasePool::add(Ref* object) {
    assert(object);
    objects_.push_back(object);
}

void AutoreleasePool::drain() {
    // Swap first: a destructor that autoreleases lands in the fresh list for the next drain.
    std::vector<Ref*> pending;
    pending.swap(objects_);
    for (Ref* object : pending)
        object->release();
}

} // namespace engine
