// The scene-graph node: transform, children, actions, scheduled updates.
//
// Coordinates: points, origin bottom-left, y up. Rotation in degrees, positive clockwise on
// screen. A node's children are placed in its local space, whose origin is the bottom-left corner
// of the node's content box; the node's own position is where its anchor point sits in the
// parent's space. Plain nodes, layers and scenes have anchor (0, 0); sprites (0.5, 0.5).
//
// Ownership: addChild retains the child; removeChild / removeFromParent release it. Removing a
// child during a walk of the children is safe (the engine walks snapshots; a child removed while
// the scene is being drawn is released when the drawing walk ends).
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Types.h"
#include "engine/core/detail/CullingState.h"

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {

class Action;
class Scene;
class RenderContext;
class ShownArea;
class Node;
namespace detail {
class NodeCulling;
class ChildIndex;
struct ChildSpace;
} // namespace detail

template <class T, class... Args> T* createAutoreleased(Args&&... args);

// What the drawing walk calls on a node. A type that keeps Node's own visit and draw draws
// nothing but its children; one that keeps Node's visit and the draw of a `BoxDrawing` class (a
// sprite's: at most one quad over its drawn box) draws no more than that box and its children.
// Exact by construction: `&T::draw` names Node's (or the box class's) member only when no class
// down to T declares a draw of its own, so an override that calls the base and then draws more
// is T's and qualifies for neither.
using DrawingStep = void (Node::*)(RenderContext&, const Affine&, uint8_t);
template <class T>
concept WalksAsPlainNode = requires {
    { &T::visit } -> std::same_as<DrawingStep>;
    { &T::draw } -> std::same_as<DrawingStep>;
};
template <class T>
concept DrawsOnlyItsBox = requires {
    typename T::BoxDrawing;
    { &T::visit } -> std::same_as<DrawingStep>;
    { &T::draw } -> std::same_as<void (T::BoxDrawing::*)(RenderContext&, const Affine&, uint8_t)>;
};

class Node : public Ref {
public:
    static Node* create();
    ~Node() override;

    // Two-step construction: the constructor sets defaults, init() runs the engine's node
    // initialisation. Subclasses override init() and call the base.
    virtual bool init();

    // --- transform ---
    void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(x, position_.y); }
    void setPositionY(float y) { setPosition(position_.x, y); }

    void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    // The anchor in points (anchor * content size).
    Vec2 getAnchorPointInPoints() const;

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float sx);
    // The x scale; asserts nothing when x and y differ (the x scale is returned).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    void setRotation(float degreesClockwise);
    float getRotation() const { return rotation_; }

    // --- appearance ---
    void setVisible(bool visible) {
        if (visible == visible_)
            return;
        visible_ = visible;
        noteCullingChange();
    }
    bool isVisible() const { return visible_; }

    // 0..255. Applies to this node only unless cascading is enabled, in which case children
    // multiply by the parent's displayed opacity.
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    // The opacity actually used for drawing (own opacity times cascaded parent opacity).
    uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    // Tint multiplied into the texture colour.
    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }
    // "Opacity applied to the colour": premultiplied blending, the colour is scaled by opacity
    // (the default for sprites). Off: straight alpha.
    void setOpacityModifyRGB(bool enabled) { opacityModifyRGB_ = enabled; }
    bool isOpacityModifyRGB() const { return opacityModifyRGB_; }

    // --- identity ---
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    static constexpr int kInvalidTag = -1;

    // --- children ---
    // Children draw in ascending local z-order; equal z keeps insertion order (stable).
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren();
    // cleanup stops this node's actions and scheduled updates (and its descendants').
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // In z-order (after sortChildren), insertion order among equals.
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    // The children stand still, or nearly (the field's ground, with a camera node above them
    // moving them all): the drawing walk keeps them in an index and visits only those near the
    // frame, instead of testing every one each frame. A child whose place, shape or children
    // change is placed in it again (many in one frame rebuild it), so it pays only where such
    // changes are rare.
    void setChildrenIndexed(bool indexed);
    bool areChildrenIndexed() const { return childIndex_ != nullptr; }
    // Re-sorts children by z-order if any order changed (the engine calls it before drawing and
    // touch dispatch).
    void sortAllChildren() {
        if (childrenOrderDirty_)
            sortChildrenNow();
    }

    // --- geometry ---
    // The content box (0, 0, content size) transformed into the parent's space, axis-aligned.
    Rect getBoundingBox() const;
    // Local-to-parent and local-to-world (scene / screen points) transforms.
    Affine getNodeToParentTransform() const;
    Affine getNodeToWorldTransform() const;
    Affine getWorldToNodeTransform() const;
    Vec2 convertToWorldSpace(const Vec2& local) const;
    Vec2 convertToNodeSpace(const Vec2& world) const;
    // Like convertToWorldSpace, but the local point is relative to the anchor.
    Vec2 convertToWorldSpaceAR(const Vec2& local) const;
    Vec2 convertToNodeSpaceAR(const Vec2& world) const;

    // --- actions (run by the app's action manager; only while the node is in the running
    // scene; an action run on a node outside it starts when the node enters) ---
    Action* runAction(Action* action);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- scheduled work (run by the scheduler while the node is running) ---
    // Calls update(dt) every frame, after actions.
    void scheduleUpdate();
    void unscheduleUpdate();
    bool isUpdateScheduled() const;
    virtual void update(float dt);
    // A named repeating call-back every `interval` seconds (0: every frame).
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();

    // --- lifecycle ---
    // Called when the node (or an ancestor) joins / leaves the running scene. Overrides call
    // the base.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops actions and scheduled work of this node and its descendants.
    virtual void cleanup();

    // --- drawing (the engine calls visit on the running scene each frame) ---
    virtual void visit(RenderContext& ctx, const Affine& parentToWorld, uint8_t parentOpacity);
    // Emits this node's own geometry; nodes with nothing to draw do nothing.
    virtual void draw(RenderContext& ctx, const Affine& nodeToWorld, uint8_t displayedOpacity);

    // Records, for a node just made as exactly a T, what T draws of its own (see DrawingStep), so
    // the walk can pass by nodes that would draw nothing this frame. A node of another type than
    // T records nothing and is always visited. createAutoreleased does this.
    template <class T> static T* noteOwnDrawing(T* node) {
        using detail::OwnDrawing;
        if (typeid(*node) == typeid(T))
            node->cull_.ownDrawing = WalksAsPlainNode<T>  ? OwnDrawing::NOTHING
                                     : DrawsOnlyItsBox<T> ? OwnDrawing::BOX
                                                          : OwnDrawing::UNKNOWN;
        return node;
    }

    // Opaque per-node data for game code that wants it.

protected:
    Node();
    // Called after any transform change (position, scale, rotation, anchor, size).
    void markTransformDirty() {
        transformDirty_ = true;
        noteCullingChange();
    }
    Vec2 anchor_{0.f, 0.f};
    // A node whose drawing is one quad over a known box of its local space (a sprite) tells it
    // here: when its type is known to draw no more (DrawsOnlyItsBox), the walk passes it by
    // unvisited while that box is wholly off the frame and its children would draw nothing either,
    // so most of a battle's sprites cost one box test a frame.
    void setDrawnBox(const Rect& box) {
        cull_.drawnBox = box;
        cull_.hasDrawnBox = true;
        cull_.reachDirty = true;
        noteCullingChange();
    }
    const Rect& drawnBox() const { return cull_.drawnBox; }

private:
    friend class ActionManager;
    friend class detail::NodeCulling;
    friend class detail::ChildIndex;
    // A still parent's index looks at this node: the index places its child on the way here
    // again.
    void noteCullingChange() {
        if (cull_.watchedByIndex)
            tellIndexesAbove();
    }
    void tellIndexesAbove();
    void insertChild(Node* child, int z);
    void sortChildrenNow();
    // The local-to-parent transform, brought up to date first (the drawing walk's way to it).
    const Affine& localTransform() const {
        if (transformDirty_)
            getNodeToParentTransform();
        else if (positionDirty_)
            followMove();
        return localTransform_;
    }
    // Only moved: the rotation, scale and anchor part stands, the translation follows the
    // position with the very same arithmetic as the full computation.
    void followMove() const {
        localTransform_.tx = position_.x - anchorShift_.x;
        localTransform_.ty = position_.y - anchorShift_.y;
        positionDirty_ = false;
        identity_ = unturnedUnscaled_ && localTransform_.tx == 0.f && localTransform_.ty == 0.f;
    }
    // The rest of visit, once the world transform is known.
    void visitAt(RenderContext& ctx, const Affine& toWorld, uint8_t displayed) {
        if (children_.empty())
            draw(ctx, toWorld, displayed);
        else
            visitChildren(ctx, toWorld, displayed, cascadeOpacity_ ? displayed : uint8_t(255));
    }
    void visitChildren(RenderContext& ctx, const Affine& toWorld, uint8_t displayed,
                       uint8_t handedDown);
    // The opacity this node draws with under its parent's, and what it hands its children.
    uint8_t displayedUnder(uint8_t parentOpacity) const;
    uint8_t handedDownUnder(uint8_t parentOpacity) const;
    void visitChild(RenderContext& ctx, const detail::ChildSpace& space, Node* child);
    // The children this walk visits, in drawing order, onto the walk's stack.
    void stackChildrenToVisit(const Affine& toWorld, const ShownArea& area);
    void detachChild(Node* child, bool cleanup);

    Vec2 position_;
    Size contentSize_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotation_ = 0.f;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false;
    bool opacityModifyRGB_ = false;
    Color3B color_;
    int tag_ = kInvalidTag;
    std::string name_;
    int localZOrder_ = 0;
    unsigned long orderOfArrival_ = 0;
    bool childrenOrderDirty_ = false;
    std::vector<Node*> children_;
    Node* parent_ = nullptr;
    bool running_ = false;
    // Live entries the action manager holds for this node: most nodes never run an action, and
    // their cleanup need not look through every running one.
    unsigned actionEntries_ = 0;
    mutable bool transformDirty_ = true;
    // Set by a move alone: only the translation of the cached transform is stale.
    mutable bool positionDirty_ = false;
    mutable Affine localTransform_;
    // Rotation and scale applied to the anchor in points: the transform's translation is the
    // position minus this.
    mutable Vec2 anchorShift_;
    // The cached transform has no rotation or scale, and also no translation: the battle's many
    // holder nodes at their parent's origin share the parent's world transform.
    mutable bool unturnedUnscaled_ = true;
    mutable bool identity_ = true;
    detail::CullingState cull_;
    std::unique_ptr<detail::ChildIndex> childIndex_;
};

// A scene is the root of a running graph. Its content size is the visible size.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    // The visible size the scene was built for; it keeps it when the frame changes (the app
    // scales it to fit), so what it laid out stays where it was put.
    const Size& getLayoutSize() const { return layoutSize_; }

private:
    Size layoutSize_;
};

// A layer is a full-screen container node (content size = visible size, anchor (0, 0)).
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

// A layer filled with one colour (e.g. a dimming overlay).
class LayerColor : public Layer {
public:
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(RenderContext& ctx, const Affine& nodeToWorld, uint8_t displayedOpacity) override;
};

// Helper for the usual create() pattern of subclasses: new, init, autorelease.
template <class T, class... Args> T* createAutoreleased(Args&&... args) {
    T* obj = Node::noteOwnDrawing(new T(std::forward<Args>(args)...));
    if (!obj->init()) {
        delete obj;
        return nullptr;
    }
    obj->autorelease();
    return obj;
}

} // namespace engine
