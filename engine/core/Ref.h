// Intrusive reference counting, the autorelease pool and the reference-counted array.
//
// Ownership rules:
//  - A new Ref starts with a count of 1, owned by whoever called `new`. The `create()` factories
//    of engine classes call autorelease(), so the object lives until the end of the current frame
//    unless something retains it (adding a node to a parent retains it).
//  - RefPtr<T> is a strong handle (retain on copy, release on destruction).
//  - RefArray<T> holds a strong reference to each element; removing an element releases it.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Deletes the object when the count reaches zero.
    void release();
    // Hands one reference to the current autorelease pool, released when the pool drains
    // (the app drains it at the end of every frame).
    Ref* autorelease();
    unsigned referenceCount() const { return refCount_; }

    // Objects alive right now (for leak checks in tests).
    static long liveCount();

protected:
    Ref();

private:
    unsigned refCount_ = 1;
};

class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* object);
    // Releases every object added so far; objects autoreleased while draining are kept for the
    // next drain.
    void drain();
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

template <class T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) {
        if (p_)
            p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~RefPtr() {
        if (p_)
            p_->release();
    }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }

private:
    T* p_ = nullptr;
};

// An ordered array of strong references. Iterating it while removing elements: use snapshot(),
// which visits each element present at the start exactly once, even if the walk removes it or
// others.
template <class T> class RefArray : public Ref {
public:
    static RefArray* create() {
        auto* a = new RefArray();
        a->autorelease();
        return a;
    }
    RefArray() = default;
    ~RefArray() override { removeAllObjects(); }

    void addObject(T* object) {
        assert(object);
        object->retain();
        items_.push_back(object);
    }
    // Removes the first occurrence and releases it; false when absent.
    bool removeObject(T* object) {
        auto it = std::find(items_.begin(), items_.end(), object);
        if (it == items_.end())
            return false;
        items_.erase(it);
        object->release();
        return true;
    }
    void removeObjectAtIndex(size_t index) {
        T* object = items_.at(index);
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        object->release();
    }
    void removeAllObjects() {
        std::vector<T*> old;
        old.swap(items_);
        for (T* o : old)
            o->release();
    }
    bool containsObject(const T* object) const {
        return std::find(items_.begin(), items_.end(), object) != items_.end();
    }
    size_t count() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    T* objectAtIndex(size_t index) const { return items_.at(index); }
    T* lastObject() const { return items_.empty() ? nullptr : items_.back(); }

    // Strong copies of the current elements: safe to walk while the array changes.
    std::vector<RefPtr<T>> snapshot() const { return {items_.begin(), items_.end()}; }
    typename std::vector<T*>::const_iterator begin() const { return items_.begin(); }
    typename std::vector<T*>::const_iterator end() const { return items_.end(); }

private:
    std::vector<T*> items_;
};

} // namespace engine
