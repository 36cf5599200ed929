// Things that stand still on the field (houses, pickups), in the order of their x on screen. The
// field is placed on the screen at world position minus one camera offset, so that order holds
// from frame to frame and checking it is one pass. A box asking which of them it may touch finds
// them by a search on the x instead of a test against each one: every thing that could touch it
// is handed to the caller, who makes the real test, and the others are passed over because they
// cannot touch it, so the answers are those a test against every one would give.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

#include "game/objects/TankParts.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace tankparts {

// T has a `sprite` and its place `onScreen` (and its world place `worldX`, `worldY` for place());
// boxes asked about it are no wider than its picture and no taller than its picture's larger side.
template <class T> class FieldIndex {
public:
    // Indexes the list as its things stand now (call it again whenever they may have moved
    // since: once a pass of the battle).
    void follow(engine::RefArray<T>& list) {
        check(list, [](size_t, T&) {});
    }

    // Places every thing where the camera at `camera` shows it (its world place minus the
    // camera), indexes them as they then stand and calls each(slot, item) on every one: the
    // battle's pass over its pickups touches each of them once a frame, not once more for the
    // index.
    template <class Each> void place(engine::RefArray<T>& list, engine::Vec2 camera, Each&& each) {
        check(list, [&camera, &each](size_t slot, T& item) {
            item.onScreen = engine::Vec2(item.worldX - camera.x, item.worldY - camera.y);
            each(slot, item);
        });
    }

    // Calls f(slot, item) for every indexed thing whose place lies near enough to `box` for a box
    // no wider than its picture and no taller than its larger side to touch it (slot: its place in
    // the list).
    template <class F> void forEachNear(const BoxEdges& box, F&& f) const {
        if (byX_.empty())
            return;
        const double from = box.left - reach_, to = box.right + reach_;
        const double below = box.bottom - reachY_, above = box.top + reachY_;
        if (unordered_ || !std::isfinite(from) || !std::isfinite(to)) {
            // Edges or places that are not finite numbers: every thing takes the test.
            for (const Entry& e : byX_)
                f(e.slot, e.item);
            return;
        }
        size_t lo = 0, hi = byX_.size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (xOf(mid) < from)
                lo = mid + 1;
            else
                hi = mid;
        }
        // Those beyond reach in y are passed over too (a place that is not a number is not).
        for (size_t i = lo; i < byX_.size() && xOf(i) <= to; ++i) {
            const double y = byX_[i].item->onScreen.y;
            if (!(y < below || y > above))
                f(byX_[i].slot, byX_[i].item);
        }
    }

private:
    // Checks that every entry is still its list's item and still in order, and finds the
    // widest picture: one tight pass, as it runs for every house and pickup a frame. `visit`
    // sees each item first and may place it.
    template <class Visit> void check(engine::RefArray<T>& list, Visit&& visit) {
        if (list_.get() != &list || byX_.size() != list.count()) {
            list_ = engine::RefPtr<engine::RefArray<T>>(&list);
            byX_.clear();
            size_t slot = 0;
            for (T* item : list)
                byX_.push_back({item, slot++});
        }
        const auto items = list.begin();
        float widest = 0, tallest = 0, last = -INFINITY;
        bool inOrder = true, finite = true;
        for (Entry& e : byX_) {
            T* item = items[static_cast<std::ptrdiff_t>(e.slot)];
            e.item = item;
            visit(e.slot, *item);
            const float x = item->onScreen.x;
            finite = finite & std::isfinite(x);
            inOrder = inOrder & (x >= last);
            last = x;
            const engine::Size& picture = item->sprite->getContentSize();
            widest = std::max(widest, picture.width);
            tallest = std::max(tallest, picture.height);
        }
        unordered_ = !finite;
        if (!inOrder && !unordered_)
            std::stable_sort(byX_.begin(), byX_.end(), [](const Entry& a, const Entry& b) {
                return a.item->onScreen.x < b.item->onScreen.x;
            });
        // No box made from a picture reaches further than half its width from its x; a pixel
        // more covers any rounding of the edges.
        reach_ = double(widest) / 2 + 1;
        reachY_ = double(std::max(widest, tallest)) / 2 + 1;
    }

    struct Entry {
        T* item;
        size_t slot;
    };
    double xOf(size_t i) const { return double(byX_[i].item->onScreen.x); }

    engine::RefPtr<engine::RefArray<T>> list_; // held, so that a new list is never taken for it
    std::vector<Entry> byX_;
    double reach_ = 0, reachY_ = 0;
    bool unordered_ = false; // a place that is not a finite number: no order to search
};

} // namespace tankparts
