// What a node keeps for the drawing walk's culling: the box it draws (a sprite's quad), that box
// as its parent sees it, and what its type is known to draw. The walk's tests that use it are in
// NodeCulling.h.
#pragma once

#include "engine/core/Types.h"

#include <cstdint>

namespace engine::detail {

// What a node's type draws of its own, recorded when it is made as exactly that type.
enum class OwnDrawing : uint8_t { UNKNOWN, NOTHING, BOX };

struct CullingState {
    // The box of the node's own quad in its local space (a sprite's), when it has one.
    Rect drawnBox;
    bool hasDrawnBox = false;
    OwnDrawing ownDrawing = OwnDrawing::UNKNOWN;
    // A parent's child index looks at this node: its changes reach that index.
    bool watchedByIndex = false;
    // Changed since its parent's index last placed it: placed again at the next walk.
    bool changedInIndex = false;
    // The drawn box in the parent's space, as a centre relative to the position and half sizes
    // that hold it (turned boxes included): it changes with rotation, scale, anchor and box,
    // not with moves, so most frames test a moved sprite without recomputing it.
    mutable bool reachDirty = true;
    mutable Vec2 reachCentre, reachHalf;
};

} // namespace engine::detail
