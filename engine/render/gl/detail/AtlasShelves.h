// Free space of one square atlas page, kept as shelves: rows of slots of about the same height.
// Freed slots go back to their shelf and merge with free neighbours; a shelf that empties
// becomes free rows again (merged with empty rows next to it), so a page that sees labels
// re-rendered and replaced for a whole match keeps finding room in the space they gave back.
#pragma once

#include <cstddef>
#include <vector>

namespace engine::gl {

class AtlasShelves {
public:
    struct Slot {
        int x = 0, y = 0, w = 0, h = 0; // h is the whole height of the slot's shelf
    };

    // `reservedW` x `reservedH` at the top-left corner is never handed out.
    AtlasShelves(int size, int reservedW, int reservedH);

    // A slot of at least w x h, or false when the page has no room.
    bool allocate(int w, int h, Slot& slot);
    // Gives back a slot that allocate handed out.
    void release(const Slot& slot);
    void clear();

    int size() const { return size_; }
    // Texels in slots handed out and not given back.
    long usedArea() const { return used_; }
    // Rows from the top that belong to shelves; the rows below are free.
    int usedHeight() const { return nextY_; }
    size_t shelfCount() const { return shelves_.size(); }

private:
    struct Span {
        int x = 0, w = 0;
    };
    struct Shelf {
        int y = 0, height = 0;
        int start = 0;          // first x that may be handed out (after the reserved block)
        int end = 0;            // first x never handed out, or given back from the right
        std::vector<Span> free; // free spans between start and end, sorted by x
        bool isEmpty() const { return start == 0 && end == 0; }
    };

    static int shelfHeightFor(int h);
    static bool fits(const Shelf& s, int h);
    bool takeFromShelf(Shelf& s, int w, Slot& slot);
    bool claimEmptyShelf(int h, size_t& index);
    void mergeEmptyShelves();

    int size_, reservedW_, reservedH_;
    std::vector<Shelf> shelves_; // sorted by y; together they cover rows 0 .. nextY_
    int nextY_ = 0;
    long used_ = 0;
};

} // namespace engine::gl
