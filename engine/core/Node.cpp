#include "engine/core/Node.h"

#include "engine/core/Action.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Maths.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Touch.h"
#include "engine/core/detail/NodeCulling.h"
#include "engine/render/RenderContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace engine {

namespace {

// Arrival counter shared by all nodes: it breaks ties between equal z-orders so siblings keep
// the order they were added in.
unsigned long gNextArrival = 0;

// Strong copies of the children so a walk survives removals made by the nodes it visits. Most
// nodes entering or leaving the scene have a child or two (a field object's holder, a sprite),
// and those are held without a heap allocation.
class ChildSnapshot {
public:
    explicit ChildSnapshot(const std::vector<Node*>& children) : size_(children.size()) {
        if (size_ > kHeldInline) {
            heap_.assign(children.begin(), children.end());
            first_ = heap_.data();
        } else {
            std::copy(children.begin(), children.end(), inline_);
        }
        for (size_t i = 0; i < size_; ++i)
            first_[i]->retain();
    }
    ~ChildSnapshot() {
        for (size_t i = 0; i < size_; ++i)
            first_[i]->release();
    }
    ChildSnapshot(const ChildSnapshot&) = delete;
    ChildSnapshot& operator=(const ChildSnapshot&) = delete;
    Node* const* begin() const { return first_; }
    Node* const* end() const { return first_ + size_; }

private:
    static constexpr size_t kHeldInline = 4;
    Node* inline_[kHeldInline] = {};
    std::vector<Node*> heap_;
    Node** first_ = inline_;
    size_t size_;
};

// The drawing walk runs every frame over the whole graph, so it takes plain copies of the child
// lists on one shared stack instead of strong ones. What keeps them valid: while a walk is under
// way, a detached child's release waits in `gReleasesAfterWalk` until the outermost walk ends, so
// no node the walk still holds can be freed under it.
std::vector<Node*> gWalkStack;
std::vector<Node*> gReleasesAfterWalk;
int gWalkDepth = 0;

void releaseOrDefer(Node* child) {
    if (gWalkDepth > 0)
        gReleasesAfterWalk.push_back(child);
    else
        child->release();
}

void releaseDeferred() {
    // A release may free a node whose destructor detaches more; those are not deferred now.
    std::vector<Node*> pending;
    pending.swap(gReleasesAfterWalk);
    for (Node* node : pending)
        node->release();
}

// The very same value (a zero's sign included): the transform made from it would be the same.
bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

uint8_t multiplyOpacity(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((unsigned(a) * unsigned(b) + 127) / 255);
}

} // namespace

Node::Node() = default;

Node::~Node() {
    if (childIndex_)
        childIndex_->forgetChanges();
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    // The managers keep plain pointers to the node; none may outlive it.
    App& app = App::instance();
    app.getActionManager().removeAllActionsFromTarget(this);
    app.getScheduler().unscheduleUpdate(this);
    app.getScheduler().unscheduleAllForTarget(this);
    app.getTouchDispatcher().removeListenersForTarget(this);
}

Node* Node::create() {
    auto* node = noteOwnDrawing(new Node());
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool Node::init() {
    return true;
}

// --- transform ---

void Node::setPosition(const Vec2& p) {
    if (cull_.watchedByIndex && p != position_)
        tellIndexesAbove();
    position_ = p;
    positionDirty_ = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (sameBits(anchor.x, anchor_.x) && sameBits(anchor.y, anchor_.y))
        return;
    anchor_ = anchor;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::setContentSize(const Size& size) {
    // An animation's frames share one size: the cached transform stands (a still parent's
    // index too).
    if (sameBits(size.width, contentSize_.width) && sameBits(size.height, contentSize_.height))
        return;
    contentSize_ = size;
    markTransformDirty();
}

void Node::setScale(float s) {
    setScale(s, s);
}

void Node::setScale(float sx, float sy) {
    // Unchanged, the cached transform stands (a still parent's index too).
    if (sx == scaleX_ && sy == scaleY_)
        return;
    scaleX_ = sx;
    scaleY_ = sy;
    markTransformDirty();
}

void Node::setScaleX(float sx) {
    setScale(sx, scaleY_);
}

void Node::setRotation(float degreesClockwise) {
    if (degreesClockwise == rotation_)
        return;
    rotation_ = degreesClockwise;
    markTransformDirty();
}

// --- appearance ---

void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
}

uint8_t Node::getDisplayedOpacity() const {
    uint8_t inherited = 255;
    if (parent_ && parent_->cascadeOpacity_)
        inherited = parent_->getDisplayedOpacity();
    return multiplyOpacity(opacity_, inherited);
}

// --- children ---

void Node::addChild(Node* child) {
    addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child)
        child->setTag(tag);
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child)
        child->setName(name);
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int z) {
    if (!child || child == this) {
        logTagged(LogLevel::ERROR, "engine", "addChild: invalid child");
        return;
    }
    if (child->parent_) {
        logTagged(LogLevel::ERROR, "engine", "addChild: node '%s' already has a parent",
                  child->name_.c_str());
        return;
    }
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = z;
    child->orderOfArrival_ = gNextArrival++;
    // Children stay sorted: the newest arrival goes after every sibling of the same z.
    auto pos = std::upper_bound(children_.begin(), children_.end(), child,
                                [](Node* a, Node* b) { return a->localZOrder_ < b->localZOrder_; });
    children_.insert(pos, child);
    if (childIndex_)
        childIndex_->childAdded(*child);
    noteCullingChange();
    if (running_) {
        child->onEnter();
        if (child->parent_ == this && running_)
            child->onEnterTransitionDidFinish();
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this)
        return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    RefPtr<Node> keep(child); // alive through onExit and cleanup
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup)
        child->cleanup();
    // onExit code may already have detached it.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end())
        return;
    children_.erase(it);
    child->parent_ = nullptr;
    if (childIndex_)
        childIndex_->childRemoved(*child);
    noteCullingChange();
    releaseOrDefer(child);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
}

void Node::removeAllChildren() {
    for (Node* child : ChildSnapshot(children_))
        removeChild(child, true);
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_)
        parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag)
            return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_)
        if (child->name_ == name)
            return child;
    return nullptr;
}

const std::vector<Node*>& Node::getChildren() const {
    return children_;
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_)
        return;
    localZOrder_ = z;
    if (parent_) {
        parent_->childrenOrderDirty_ = true;
        parent_->sortAllChildren();
    }
}

void Node::sortChildrenNow() {
    std::stable_sort(children_.begin(), children_.end(), [](Node* a, Node* b) {
        if (a->localZOrder_ != b->localZOrder_)
            return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenOrderDirty_ = false;
}

void Node::setChildrenIndexed(bool indexed) {
    if (!indexed && childIndex_) {
        childIndex_->forgetChanges();
        childIndex_.reset();
    } else if (!childIndex_)
        childIndex_ = std::make_unique<detail::ChildIndex>();
}

void Node::tellIndexesAbove() {
    Node* child = this;
    for (Node* n = parent_; n; child = n, n = n->parent_)
        if (n->childIndex_)
            n->childIndex_->childChanged(*child);
}

// --- geometry ---

Rect Node::getBoundingBox() const {
    Affine t = getNodeToParentTransform();
    const Vec2 corners[4] = {t.apply({0, 0}), t.apply({contentSize_.width, 0}),
                             t.apply({0, contentSize_.height}),
                             t.apply({contentSize_.width, contentSize_.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

Affine Node::getNodeToParentTransform() const {
    if (!transformDirty_) {
        if (positionDirty_)
            followMove();
        return localTransform_;
    }
    // position * rotation * scale * (-anchor). Clockwise on screen with y up turns (1, 0)
    // towards (cos, -sin).
    float radians = rotation_ * std::numbers::pi_v<float> / 180.f;
    const auto [sn, cs] = maths::sinCos(radians);
    Affine t;
    t.a = cs * scaleX_;
    t.b = -sn * scaleX_;
    t.c = sn * scaleY_;
    t.d = cs * scaleY_;
    Vec2 anchor = getAnchorPointInPoints();
    anchorShift_ = {t.a * anchor.x + t.c * anchor.y, t.b * anchor.x + t.d * anchor.y};
    t.tx = position_.x - anchorShift_.x;
    t.ty = position_.y - anchorShift_.y;
    localTransform_ = t;
    transformDirty_ = false;
    positionDirty_ = false;
    unturnedUnscaled_ = t.a == 1.f && t.b == 0.f && t.c == 0.f && t.d == 1.f;
    cull_.reachDirty = true;
    identity_ = unturnedUnscaled_ && t.tx == 0.f && t.ty == 0.f;
    return t;
}

Affine Node::getNodeToWorldTransform() const {
    Affine t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->getNodeToParentTransform().concat(t);
    return t;
}

Affine Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverted();
}

Vec2 Node::convertToWorldSpace(const Vec2& local) const {
    return getNodeToWorldTransform().apply(local);
}

Vec2 Node::convertToNodeSpace(const Vec2& world) const {
    return getWorldToNodeTransform().apply(world);
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& local) const {
    return convertToWorldSpace(local + getAnchorPointInPoints());
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& world) const {
    return convertToNodeSpace(world) - getAnchorPointInPoints();
}

// --- actions ---

Action* Node::runAction(Action* action) {
    if (!action)
        return nullptr;
    App::instance().getActionManager().addAction(action, this);
    return action;
}

void Node::stopAllActions() {
    App::instance().getActionManager().removeAllActionsFromTarget(this);
}

Action* Node::getActionByTag(int tag) const {
    return App::instance().getActionManager().getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return App::instance().getActionManager().numberOfRunningActionsInTarget(this);
}

// --- scheduled work ---

void Node::scheduleUpdate() {
    App::instance().getScheduler().scheduleUpdate(this);
}

void Node::unscheduleUpdate() {
    App::instance().getScheduler().unscheduleUpdate(this);
}

bool Node::isUpdateScheduled() const {
    return App::instance().getScheduler().isUpdateScheduled(this);
}

void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    App::instance().getScheduler().schedule(std::move(callback), this, key, interval);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    App::instance().getScheduler().schedule(std::move(callback), this, key, 0.f, 0, delay);
}

void Node::unschedule(const std::string& key) {
    App::instance().getScheduler().unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    App::instance().getScheduler().unscheduleAllForTarget(this);
}

// --- lifecycle ---
// The running flag changes before the children are told, so a child added to this node from
// inside a child's onEnter is entered exactly once (by insertChild), and one added during onExit
// is not entered at all. Walks skip children that left this node meanwhile.

void Node::onEnter() {
    running_ = true;
    for (Node* child : ChildSnapshot(children_))
        if (child->parent_ == this && !child->running_)
            child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    for (Node* child : ChildSnapshot(children_))
        if (child->parent_ == this)
            child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (Node* child : ChildSnapshot(children_))
        if (child->parent_ == this)
            child->onExitTransitionDidStart();
}

void Node::onExit() {
    running_ = false;
    for (Node* child : ChildSnapshot(children_))
        if (child->parent_ == this && child->running_)
            child->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleUpdate();
    unscheduleAllCallbacks();
    for (Node* child : ChildSnapshot(children_))
        child->cleanup();
}

// --- drawing ---
// `parentOpacity` is what the parent hands down: its displayed opacity when it cascades, 255
// otherwise.

inline uint8_t Node::displayedUnder(uint8_t parentOpacity) const {
    // Full opacity on either side multiplies to the other one exactly.
    return parentOpacity == 255 ? opacity_
           : opacity_ == 255    ? parentOpacity
                                : multiplyOpacity(opacity_, parentOpacity);
}

inline uint8_t Node::handedDownUnder(uint8_t parentOpacity) const {
    return cascadeOpacity_ ? displayedUnder(parentOpacity) : uint8_t(255);
}

void Node::visit(RenderContext& ctx, const Affine& parentToWorld, uint8_t parentOpacity) {
    if (!visible_)
        return;
    const Affine& local = localTransform();
    const uint8_t displayed = displayedUnder(parentOpacity);
    // Composing with an identity changes no value (at most the sign of a zero), so a node at its
    // parent's origin draws with the parent's transform as it is.
    if (identity_)
        visitAt(ctx, parentToWorld, displayed);
    else
        visitAt(ctx, parentToWorld.concat(local), displayed);
}

// Children of known types that would draw nothing this frame are passed by unvisited (see
// NodeCulling): sprites off the frame, hidden or empty plain nodes, and holders whose one sprite is
// off the frame. A holder's sprite on the frame is visited at once, as the holder would.
inline void Node::visitChild(RenderContext& ctx, const detail::ChildSpace& space, Node* child) {
    using detail::NodeCulling;
    if (child->parent_ != this)
        return;
    switch (child->cull_.ownDrawing) {
    case detail::OwnDrawing::UNKNOWN:
        break;
    case detail::OwnDrawing::BOX:
        if (NodeCulling::boxedDrawsNothingIn(*child, space))
            return;
        break;
    case detail::OwnDrawing::NOTHING:
        if (Node* held = NodeCulling::heldBox(*child)) {
            if (!NodeCulling::boxedDrawsNothingIn(*held, space))
                held->visit(ctx, space.toWorld, child->handedDownUnder(space.handedDown));
            return;
        }
        if (!child->visible_ || child->children_.empty())
            return;
        break;
    }
    child->visit(ctx, space.toWorld, space.handedDown);
}

void Node::stackChildrenToVisit(const Affine& toWorld, const ShownArea& area) {
    if (!childIndex_ || !childIndex_->pick(*this, toWorld, area, gWalkStack))
        gWalkStack.insert(gWalkStack.end(), children_.begin(), children_.end());
}

void Node::visitChildren(RenderContext& ctx, const Affine& toWorld, uint8_t displayed,
                         uint8_t handedDown) {
    sortAllChildren();
    ++gWalkDepth;
    const detail::ChildSpace space(ctx.shownArea(), toWorld, handedDown);
    if (children_.size() == 1) {
        // The holders of one sprite need no copy of the list: detached meanwhile, the child stays
        // alive until the walk ends, and it is visited only while it is still this node's.
        Node* only = children_.front();
        if (only->localZOrder_ < 0) {
            visitChild(ctx, space, only);
            draw(ctx, toWorld, displayed);
        } else {
            draw(ctx, toWorld, displayed);
            visitChild(ctx, space, only);
        }
    } else {
        // Indices, not pointers, into the shared stack: deeper walks may grow it.
        const size_t first = gWalkStack.size();
        stackChildrenToVisit(toWorld, space.area);
        const size_t end = gWalkStack.size();
        size_t i = first;
        for (; i < end && gWalkStack[i]->localZOrder_ < 0; ++i)
            visitChild(ctx, space, gWalkStack[i]);
        draw(ctx, toWorld, displayed);
        for (; i < end; ++i)
            visitChild(ctx, space, gWalkStack[i]);
        gWalkStack.resize(first);
    }
    if (--gWalkDepth == 0 && !gReleasesAfterWalk.empty())
        releaseDeferred();
}

void Node::draw(RenderContext&, const Affine&, uint8_t) {}

// --- Scene, Layer, LayerColor ---

Scene* Scene::create() {
    auto* scene = new Scene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool Scene::init() {
    if (!Node::init())
        return false;
    setAnchorPoint({0, 0});
    layoutSize_ = App::instance().layoutForNewScene();
    setContentSize(layoutSize_);
    return true;
}

Layer* Layer::create() {
    auto* layer = new Layer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    if (!Node::init())
        return false;
    setAnchorPoint({0, 0});
    setContentSize(App::instance().getVisibleSize());
    return true;
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size visible = App::instance().getVisibleSize();
    return create(color, visible.width, visible.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init())
        return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(RenderContext& ctx, const Affine& nodeToWorld, uint8_t displayedOpacity) {
    const Size& size = getContentSize();
    if (size.width <= 0.f || size.height <= 0.f || displayedOpacity == 0)
        return;
    // A solid quad, premultiplied like every other quad so it batches with them.
    const Color3B& c = getColor();
    Color4B color(multiplyOpacity(c.r, displayedOpacity), multiplyOpacity(c.g, displayedOpacity),
                  multiplyOpacity(c.b, displayedOpacity), displayedOpacity);
    Quad q;
    q.bl.pos = nodeToWorld.apply({0, 0});
    q.br.pos = nodeToWorld.apply({size.width, 0});
    q.tl.pos = nodeToWorld.apply({0, size.height});
    q.tr.pos = nodeToWorld.apply({size.width, size.height});
    q.bl.color = q.br.color = q.tl.color = q.tr.color = color;
    ctx.drawQuad(nullptr, q, BlendMode::PREMULTIPLIED);
}

} // namespace engine
