// The drawing walk's culling: the tests that let it pass by children that would draw nothing
// this frame, and the index of a still node's children that finds the few on the frame without
// testing the others. Node's walk calls them; they read the node's transform and its culling
// state (CullingState.h). Only Node.cpp and NodeCulling.cpp include this.
#pragma once

#include "engine/core/Node.h"
#include "engine/render/RenderContext.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace engine::detail {

// The parent's side of the box tests, worked out once for all of its children.
struct ChildSpace {
    const Affine& toWorld;
    const ShownArea& area;
    uint8_t handedDown;
    // The parent only moves its children (the usual case): boxes keep their shape.
    bool moveOnly;
    // The largest term the translation adds to a child's centre, for the test's slack.
    float spread;

    ChildSpace(const ShownArea& shown, const Affine& p, uint8_t opacity)
        : toWorld(p), area(shown), handedDown(opacity),
          moveOnly(p.a == 1.f && p.b == 0.f && p.c == 0.f && p.d == 1.f),
          spread(std::fabs(p.tx) + std::fabs(p.ty)) {}
};

class NodeCulling {
public:
    // A box-drawing node wholly off the frame (a sprite): it draws nothing when its children do
    // not. Alone, or with one childless box-drawing child wholly off the frame in its space (a
    // pickup's shadow), that holds without a visit. Most of a battle's nodes are such sprites
    // off the frame: they are passed by with their boxes' tests, unvisited.
    static bool boxedDrawsNothingIn(const Node& node, const ChildSpace& space) {
        if (!node.cull_.hasDrawnBox || !boxOffFrame(node, space))
            return false;
        return node.children_.empty() ||
               (node.children_.size() == 1 && loneLeafMisses(node, space));
    }

    // The one sprite of a shown holder that draws nothing itself and sits at its parent's origin
    // (most of the field's objects): visiting the holder would only hand it on in the same space.
    // Null for any other node.
    static Node* heldBox(const Node& holder) {
        if (holder.cull_.ownDrawing != OwnDrawing::NOTHING || !holder.visible_ ||
            holder.children_.size() != 1)
            return nullptr;
        holder.localTransform();
        Node* only = holder.children_.front();
        return holder.identity_ && only->cull_.ownDrawing == OwnDrawing::BOX ? only : nullptr;
    }

private:
    friend class ChildIndex;

    static void freshReach(const Node& node) {
        if (node.transformDirty_)
            node.getNodeToParentTransform();
        if (node.cull_.reachDirty)
            updateReach(node);
    }

    static bool boxOffFrame(const Node& node, const ChildSpace& space) {
        freshReach(node);
        if (!space.moveOnly)
            return turnedBoxOffFrame(node, space);
        const Affine& p = space.toWorld;
        const Vec2& rc = node.cull_.reachCentre;
        const Vec2 centre(node.position_.x + rc.x + p.tx, node.position_.y + rc.y + p.ty);
        return space.area.clearlyExcludes(centre, node.cull_.reachHalf,
                                          space.spread + std::fabs(centre.x) + std::fabs(centre.y));
    }

    // The one child of a box-drawing node is itself a childless box (a pickup's shadow).
    static const Node* loneBoxLeaf(const Node& node) {
        const Node* only = node.children_.front();
        const CullingState& c = only->cull_;
        return c.ownDrawing == OwnDrawing::BOX && c.hasDrawnBox && only->children_.empty()
                   ? only
                   : nullptr;
    }

    static bool loneLeafMisses(const Node& node, const ChildSpace& space);
    static bool turnedBoxOffFrame(const Node& node, const ChildSpace& space);
    static void updateReach(const Node& node);
};

// The children of a node that keeps them still (the field's ground, say), held in the order of
// their boxes' left edges. Each frame it hands the walk, in drawing order, only the children
// whose boxes come near the frame, plus those it cannot place (unknown types, holders of more
// than a lone sprite): every child it leaves out is one the walk's own test would pass by.
// Children added or removed are placed in it or taken out (the field's track marks come and go
// every few frames); a child with any other change that could move its box or change what it
// draws (a move, a turn, a new picture, shown or hidden, children of its own added or removed)
// is placed again at the next walk (a pickup taken, a wall hit). Past a handful of those in one
// frame, the index is built again instead.
class ChildIndex {
public:
    // `child`, or something under it, changed.
    void childChanged(Node& child);
    void childAdded(Node& child);
    void childRemoved(Node& child);
    // The parent lets go of the index, or of all its children: none is to be placed again.
    void forgetChanges();
    // Appends to `out` the children to visit, in the parent's drawing order. False when the
    // index cannot tell under this transform (turned, or the frame unknown): the caller visits
    // them all.
    bool pick(const Node& parent, const Affine& toWorld, const ShownArea& area,
              std::vector<Node*>& out);

private:
    struct Entry {
        float left, right, bottom, top;
        Node* child;
    };
    enum class Placing { ALWAYS, NEVER, BOXED };
    void markStale();
    void rebuild(const Node& parent);
    void placeChangedAgain();
    void takeOut(const Node& child);
    static Placing place(Node& child, Entry& box);
    // The parent's drawing order: z, then arrival.
    struct DrawsBefore {
        bool operator()(const Node* a, const Node* b) const {
            return a->localZOrder_ != b->localZOrder_ ? a->localZOrder_ < b->localZOrder_
                                                      : a->orderOfArrival_ < b->orderOfArrival_;
        }
    };
    static void watch(Node& node) { node.cull_.watchedByIndex = true; }
    // Places a child in the index; in order, or appended for a sort after the last.
    void keep(Node& child, bool inOrder);
    void keepBoxed(const Entry& e, bool inOrder);

    std::vector<Entry> byLeft_;
    std::vector<Node*> always_;
    // Children changed since they were placed, each once.
    std::vector<Node*> changed_;
    static constexpr size_t kMostChanged = 16;
    // The widest box, and how far from the origin any edge lies (for the rounding margin).
    float widest_ = 0.f, extent_ = 0.f;
    bool stale_ = true;
};

} // namespace engine::detail
