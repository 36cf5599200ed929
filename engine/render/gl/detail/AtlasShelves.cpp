/*
 * Packs rectangles into a square page by cutting it into horizontal shelves, each filled from left
 * to right. Allocation tries shelves in use, then empty ones, then new rows at nextY_, and last
 * any shelf tall enough. Release returns a slot's width to its shelf, and shelves that become
 * empty are merged so their rows can serve other heights. Shelves stay ordered by y, which release
 * also uses to find a slot's shelf.
 */
#include "engine/render/gl/detail/AtlasShelves.h"

#include <algorithm>

namespace engine::gl {

AtlasShelves::AtlasShelves(int size, int reservedW, int reservedH)
    : size_(size), reservedW_(reservedW), reservedH_(reservedH) {
    clear();
}

void AtlasShelves::clear() {
    shelves_.clear();
    Shelf reserved;
    reserved.height = shelfHeightFor(reservedH_);
    // Starting past the reserved width keeps that corner from ever being handed out, even after
    // everything else is released.
    reserved.start = reserved.end = reservedW_;
    shelves_.push_back(reserved);
    nextY_ = reserved.height;
    used_ = 0;
}

int AtlasShelves::shelfHeightFor(int h) {
    // Rounds up to a multiple of 8, so 20 and 24 both give 24 and similar heights share shelves.
    return (h + 7) & ~7;
}

bool AtlasShelves::fits(const Shelf& s, int h) {
    // Tall enough but not wastefully so: a shelf made for this height, or one at most a third
    // taller.
    return h <= s.height && (s.height == shelfHeightFor(h) || h * 4 >= s.height * 3);
}

bool AtlasShelves::takeFromShelf(Shelf& s, int w, Slot& slot) {
    // The tightest free span keeps the wide ones for wide images.
    size_t best = s.free.size();
    for (size_t i = 0; i < s.free.size(); ++i)
        if (s.free[i].w >= w && (best == s.free.size() || s.free[i].w < s.free[best].w))
            best = i;
    if (best < s.free.size()) {
        Span& span = s.free[best];
        slot = {span.x, s.y, w, s.height};
        span.x += w;
        span.w -= w;
        if (span.w == 0)
            s.free.erase(s.free.begin() + long(best));
        // Counts the full shelf height, not the image's; release subtracts the same product.
        used_ += long(w) * s.height;
        return true;
    }
    if (s.end + w > size_)
        return false;
    slot = {s.end, s.y, w, s.height};
    s.end += w;
    used_ += long(w) * s.height;
    return true;
}

// Picks the lowest empty shelf that suffices and splits off the surplus: wanting 24 from 64 leaves
// an empty 40 just below it in the list.
bool AtlasShelves::claimEmptyShelf(int h, size_t& index) {
    const int want = shelfHeightFor(h);
    size_t best = shelves_.size();
    for (size_t i = 0; i < shelves_.size(); ++i) {
        const Shelf& s = shelves_[i];
        if (s.isEmpty() && s.height >= want &&
            (best == shelves_.size() || s.height < shelves_[best].height))
            best = i;
    }
    if (best == shelves_.size())
        return false;
    Shelf& s = shelves_[best];
    if (s.height > want) {
        Shelf rest;
        rest.y = s.y + want;
        rest.height = s.height - want;
        s.height = want;
        shelves_.insert(shelves_.begin() + long(best) + 1, rest);
    }
    // An index, because the insert may move the shelves in memory.
    index = best;
    return true;
}

bool AtlasShelves::allocate(int w, int h, Slot& slot) {
    if (w <= 0 || h <= 0 || w > size_ || h > size_)
        return false;
    for (Shelf& s : shelves_)
        if (!s.isEmpty() && fits(s, h) && takeFromShelf(s, w, slot))
            return true;
    size_t index = 0;
    if (claimEmptyShelf(h, index))
        return takeFromShelf(shelves_[index], w, slot);
    const int height = shelfHeightFor(h);
    if (nextY_ + height > size_) {
        // No rows left: a taller shelf wastes some height but beats having no room.
        for (Shelf& s : shelves_)
            if (!s.isEmpty() && h <= s.height && takeFromShelf(s, w, slot))
                return true;
        return false;
    }
    Shelf s;
    s.y = nextY_;
    s.height = height;
    shelves_.push_back(s);
    nextY_ += height;
    return takeFromShelf(shelves_.back(), w, slot);
}

void AtlasShelves::release(const Slot& slot) {
    auto it = std::find_if(shelves_.begin(), shelves_.end(),
                           [&](const Shelf& s) { return s.y == slot.y; });
    if (it == shelves_.end() || slot.w <= 0)
        return;
    Shelf& s = *it;
    used_ -= long(slot.w) * s.height;
    // Free spans stay sorted by x, so only direct neighbours can touch the returned one.
    auto pos = std::lower_bound(s.free.begin(), s.free.end(), slot.x,
                                [](const Span& span, int x) { return span.x < x; });
    pos = s.free.insert(pos, Span{slot.x, slot.w});
    // Merge with the free neighbours on both sides.
    if (pos + 1 != s.free.end() && pos->x + pos->w == (pos + 1)->x) {
        pos->w += (pos + 1)->w;
        s.free.erase(pos + 1);
    }
    if (pos != s.free.begin() && (pos - 1)->x + (pos - 1)->w == pos->x) {
        (pos - 1)->w += pos->w;
        pos = s.free.erase(pos) - 1;
    }
    // Space given back at the right end belongs to the shelf's open end again.
    if (!s.free.empty() && s.free.back().x + s.free.back().w == s.end) {
        // With 0..10 free and end at 20, releasing 10..20 merges to 0..20 and pulls end back to 0.
        s.end = s.free.back().x;
        s.free.pop_back();
    }
    if (s.end == s.start && s.start == 0) {
        s.end = 0;
        mergeEmptyShelves();
    }
}

void AtlasShelves::mergeEmptyShelves() {
    for (size_t i = 0; i + 1 < shelves_.size();) {
        if (shelves_[i].isEmpty() && shelves_[i + 1].isEmpty()) {
            // The index stays put after a merge, so a whole run of empty shelves collapses into
            // one.
            shelves_[i].height += shelves_[i + 1].height;
            shelves_.erase(shelves_.begin() + long(i) + 1);
        } else {
            ++i;
        }
    }
    if (shelves_.size() > 1 && shelves_.back().isEmpty()) {
        // Gives the last empty shelf's rows back to the unshelved area; the first shelf is always
        // kept.
        nextY_ = shelves_.back().y;
        shelves_.pop_back();
    }
}

} // namespace engine::gl
