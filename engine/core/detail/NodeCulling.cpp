#include "engine/core/detail/NodeCulling.h"

#include <algorithm>

namespace engine::detail {

namespace {

// An axis-aligned box through an affine map, held whole.
void throughTransform(const Affine& t, const Vec2& centre, const Vec2& half, Vec2& outCentre,
                      Vec2& outHalf) {
    outCentre = t.apply(centre);
    outHalf = Vec2(std::fabs(t.a) * half.x + std::fabs(t.c) * half.y,
                   std::fabs(t.b) * half.x + std::fabs(t.d) * half.y);
}

} // namespace

bool NodeCulling::loneLeafMisses(const Node& node, const ChildSpace& space) {
    const Node* leaf = loneBoxLeaf(node);
    if (!leaf)
        return false;
    // The child's space as this node's visit would make it.
    const Affine& local = node.localTransform();
    if (node.identity_)
        return boxOffFrame(*leaf, space);
    const Affine toWorld = space.toWorld.concat(local);
    return boxOffFrame(*leaf, ChildSpace(space.area, toWorld, 255));
}

bool NodeCulling::turnedBoxOffFrame(const Node& node, const ChildSpace& space) {
    Vec2 centre, half;
    throughTransform(space.toWorld, node.position_ + node.cull_.reachCentre, node.cull_.reachHalf,
                     centre, half);
    return space.area.clearlyExcludes(centre, half,
                                      space.spread + std::fabs(centre.x) + std::fabs(centre.y));
}

void NodeCulling::updateReach(const Node& node) {
    const Affine& t = node.localTransform_;
    const Rect& box = node.cull_.drawnBox;
    const float hw = 0.5f * box.size.width, hh = 0.5f * box.size.height;
    const Vec2 mid(box.origin.x + hw, box.origin.y + hh);
    node.cull_.reachCentre =
        Vec2(t.a * mid.x + t.c * mid.y, t.b * mid.x + t.d * mid.y) - node.anchorShift_;
    node.cull_.reachHalf =
        Vec2(std::fabs(t.a) * hw + std::fabs(t.c) * hh, std::fabs(t.b) * hw + std::fabs(t.d) * hh);
    node.cull_.reachDirty = false;
}

// --- ChildIndex ---

namespace {

bool finiteBox(float left, float right, float bottom, float top) {
    return std::isfinite(left) && std::isfinite(right) && std::isfinite(bottom) &&
           std::isfinite(top);
}

} // namespace

// How the walk's test would treat `child` (see Node::visitChild), with the box it
// would test when that is the box alone, in the parent's space.
ChildIndex::Placing ChildIndex::place(Node& child, Entry& box) {
    watch(child);
    const CullingState& own = child.cull_;
    if (own.ownDrawing == OwnDrawing::UNKNOWN)
        return Placing::ALWAYS;
    const Node* boxed = &child;
    if (own.ownDrawing == OwnDrawing::NOTHING) {
        if (!child.visible_ || child.children_.empty())
            return Placing::NEVER;
        if (child.children_.size() != 1)
            return Placing::ALWAYS;
        child.localTransform();
        boxed = child.children_.front();
        watch(*const_cast<Node*>(boxed));
        if (!child.identity_ || boxed->cull_.ownDrawing != OwnDrawing::BOX)
            return Placing::ALWAYS;
    }
    if (!boxed->cull_.hasDrawnBox)
        return Placing::ALWAYS;
    NodeCulling::freshReach(*boxed);
    const Vec2 centre = boxed->position_ + boxed->cull_.reachCentre;
    const Vec2& half = boxed->cull_.reachHalf;
    float left = centre.x - half.x, right = centre.x + half.x;
    float bottom = centre.y - half.y, top = centre.y + half.y;
    if (!boxed->children_.empty()) {
        const Node* leaf =
            boxed->children_.size() == 1 ? NodeCulling::loneBoxLeaf(*boxed) : nullptr;
        if (!leaf)
            return Placing::ALWAYS;
        watch(*const_cast<Node*>(leaf));
        // The leaf's box in the boxed node's space, then in the parent's: both must be off the
        // frame for the walk to pass them by, so the entry holds both.
        NodeCulling::freshReach(*leaf);
        Vec2 leafCentre, leafHalf;
        throughTransform(boxed->localTransform(), leaf->position_ + leaf->cull_.reachCentre,
                         leaf->cull_.reachHalf, leafCentre, leafHalf);
        left = std::min(left, leafCentre.x - leafHalf.x);
        right = std::max(right, leafCentre.x + leafHalf.x);
        bottom = std::min(bottom, leafCentre.y - leafHalf.y);
        top = std::max(top, leafCentre.y + leafHalf.y);
    }
    if (!finiteBox(left, right, bottom, top))
        return Placing::ALWAYS;
    box.left = left;
    box.right = right;
    box.bottom = bottom;
    box.top = top;
    return Placing::BOXED;
}

void ChildIndex::keepBoxed(const Entry& e, bool inOrder) {
    if (inOrder)
        byLeft_.insert(std::upper_bound(byLeft_.begin(), byLeft_.end(), e.left,
                                        [](float x, const Entry& other) { return x < other.left; }),
                       e);
    else
        byLeft_.push_back(e);
    widest_ = std::max(widest_, e.right - e.left);
    extent_ = std::max(
        {extent_, std::fabs(e.left), std::fabs(e.right), std::fabs(e.bottom), std::fabs(e.top)});
}

void ChildIndex::keep(Node& child, bool inOrder) {
    Entry e{};
    e.child = &child;
    switch (place(child, e)) {
    case Placing::ALWAYS:
        always_.push_back(&child);
        break;
    case Placing::NEVER:
        break;
    case Placing::BOXED:
        keepBoxed(e, inOrder);
        break;
    }
}

void ChildIndex::rebuild(const Node& parent) {
    byLeft_.clear();
    always_.clear();
    widest_ = extent_ = 0.f;
    for (Node* child : parent.children_)
        keep(*child, false);
    // Boxes with the same left edge (a column of the ground) stay in drawing order: a pick
    // then mostly comes out in that order already.
    std::sort(byLeft_.begin(), byLeft_.end(), [](const Entry& a, const Entry& b) {
        return a.left != b.left ? a.left < b.left : DrawsBefore{}(a.child, b.child);
    });
    stale_ = false;
}

void ChildIndex::markStale() {
    stale_ = true;
    forgetChanges();
}

void ChildIndex::forgetChanges() {
    for (Node* child : changed_)
        child->cull_.changedInIndex = false;
    changed_.clear();
}

void ChildIndex::childChanged(Node& child) {
    if (stale_ || child.cull_.changedInIndex)
        return;
    if (changed_.size() == kMostChanged) {
        markStale();
        return;
    }
    child.cull_.changedInIndex = true;
    changed_.push_back(&child);
}

void ChildIndex::placeChangedAgain() {
    for (Node* child : changed_) {
        child->cull_.changedInIndex = false;
        takeOut(*child);
        keep(*child, true);
    }
    changed_.clear();
}

void ChildIndex::childAdded(Node& child) {
    if (!stale_)
        keep(child, true);
}

void ChildIndex::childRemoved(Node& child) {
    if (child.cull_.changedInIndex) {
        child.cull_.changedInIndex = false;
        changed_.erase(std::find(changed_.begin(), changed_.end(), &child));
    }
    if (!stale_)
        takeOut(child);
}

void ChildIndex::takeOut(const Node& child) {
    // The widest box and the extent stay as they were: they only ever err on the wide side.
    auto boxed = std::find_if(byLeft_.begin(), byLeft_.end(),
                              [&child](const Entry& e) { return e.child == &child; });
    if (boxed != byLeft_.end()) {
        byLeft_.erase(boxed);
        return;
    }
    auto always = std::find(always_.begin(), always_.end(), &child);
    if (always != always_.end())
        always_.erase(always);
}

bool ChildIndex::pick(const Node& parent, const Affine& p, const ShownArea& area,
                      std::vector<Node*>& out) {
    if (!area.known() || p.b != 0.f || p.c != 0.f || p.a == 0.f || p.d == 0.f)
        return false;
    if (stale_)
        rebuild(parent);
    else if (!changed_.empty())
        placeChangedAgain();
    // The frame in the parent's space, widened by more than the walk's test allows for rounding
    // (its slack is one point plus a hundred-thousandth of the coordinates' size), so a child
    // whose box misses the widened frame is one that test passes by.
    const float margin = 2.f + 4e-5f * (std::fabs(p.tx) + std::fabs(p.ty) +
                                        (std::fabs(p.a) + std::fabs(p.d)) * extent_);
    float left = -p.tx / p.a, right = (area.width() - p.tx) / p.a;
    float bottom = -p.ty / p.d, top = (area.height() - p.ty) / p.d;
    if (left > right)
        std::swap(left, right);
    if (bottom > top)
        std::swap(bottom, top);
    left -= margin / std::fabs(p.a);
    right += margin / std::fabs(p.a);
    bottom -= margin / std::fabs(p.d);
    top += margin / std::fabs(p.d);
    if (!finiteBox(left, right, bottom, top))
        return false;
    const size_t first = out.size();
    out.insert(out.end(), always_.begin(), always_.end());
    // Boxes are no wider than the widest, so none whose left edge lies further left than that
    // (and a point more, against rounding) reaches the frame.
    const float from = left - widest_ - 1.f;
    auto it = std::lower_bound(byLeft_.begin(), byLeft_.end(), from,
                               [](const Entry& e, float x) { return e.left < x; });
    for (; it != byLeft_.end() && it->left <= right; ++it)
        if (it->right >= left && it->top >= bottom && it->bottom <= top)
            out.push_back(it->child);
    const auto picked = out.begin() + std::ptrdiff_t(first);
    if (!std::is_sorted(picked, out.end(), DrawsBefore{}))
        std::sort(picked, out.end(), DrawsBefore{});
    return true;
}

} // namespace engine::detail
