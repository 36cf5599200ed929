/*
 * Clips a node's children to the shape of a separate stencil node, and answers the same question
 * for a single point. visit() has the renderer build the shape and clip to it, while
 * isPointShown() walks the stencil subtree on the CPU and tests pixel alpha. The stencil is not in
 * the child list, so this class must itself retain it, pass enter and exit on to it and visit it.
 * Both paths hand the stencil an opacity of 255, so fading the clipping node does not change the
 * shape.
 */
#include "engine/core/ClippingNode.h"

#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "engine/core/detail/SpriteGeometry.h"
#include "engine/render/RenderContext.h"

namespace engine {

namespace {

// The same region Sprite::draw shows, as a box for hit-testing.
detail::TexturedBox spriteBox(const Sprite& s) {
    detail::TexturedBox box;
    const Rect& rect = s.getTextureRect();
    const Size& content = s.getContentSize();
    Vec2 origin = s.getOffsetPosition();
    // Mirrors the offset within the content: a region 30 wide at offset 10 in content 100 wide
    // moves to 100 - (10 + 30) = 60.
    if (s.isFlippedX())
        origin.x = content.width - (origin.x + rect.size.width);
    box.local = Rect(origin.x, origin.y, rect.size.width, rect.size.height);
    box.region = rect;
    box.rotated = s.isTextureRectRotated();
    box.flipX = s.isFlippedX();
    return box;
}

bool passes(uint8_t alpha, uint8_t opacity, float threshold) {
    // The comparison is strict, so even a fully opaque pixel (1.0) fails a threshold of 1. Callers
    // must therefore deal with thresholds of 1 and above before coming here.
    float a = (alpha / 255.f) * (opacity / 255.f);
    return a > threshold;
}

bool texturedMarks(const Texture* tex, const detail::TexturedBox& box, const Vec2& local,
                   uint8_t opacity, float threshold) {
    int px = 0, py = 0;
    if (!tex || !detail::texturePixelAt(box, local, px, py))
        return false;
    // From 1 up the whole quad counts, transparent pixels included, and alpha is not read.
    if (threshold >= 1.f)
        return true;
    return passes(tex->alphaAt(px, py), opacity, threshold);
}

// Whether the stencil subtree's drawing marks the world point: textured nodes by their
// pixels' alpha, colour layers by their colour's alpha, other nodes only through children.
bool marks(Node* node, const Affine& parentToWorld, uint8_t parentOpacity, const Vec2& world,
           float threshold) {
    if (!node->isVisible())
        return false;
    const Affine toWorld = parentToWorld.concat(node->getNodeToParentTransform());
    // Integer product rounded to nearest: 255 leaves the other factor as it is, and 128 with 128
    // gives 16511 / 255 = 64.
    const uint8_t opacity = uint8_t((unsigned(node->getOpacity()) * parentOpacity + 127) / 255);
    const Vec2 local = toWorld.inverted().apply(world);
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        if (texturedMarks(sprite->getTexture(), spriteBox(*sprite), local, opacity, threshold))
            return true;
    } else if (auto* label = dynamic_cast<Label*>(node)) {
        Texture* tex = label->getTexture();
        detail::TexturedBox box;
        if (tex) {
            box.local = label->getTextureBox();
            box.region = Rect(0, 0, float(tex->getPixelsWide()), float(tex->getPixelsHigh()));
        }
        if (texturedMarks(tex, box, local, opacity, threshold))
            return true;
    } else if (dynamic_cast<LayerColor*>(node)) {
        const Size& size = node->getContentSize();
        if (Rect(0, 0, size.width, size.height).containsPoint(local) &&
            (threshold >= 1.f || passes(255, opacity, threshold)))
            return true;
    }
    // Without cascading, children start again from full opacity, so a faded parent does not weaken
    // their marks.
    const uint8_t handedDown = node->isCascadeOpacityEnabled() ? opacity : uint8_t(255);
    for (Node* child : node->getChildren())
        if (marks(child, toWorld, handedDown, world, threshold))
            return true;
    return false;
}

} // namespace

ClippingNode::ClippingNode() = default;

ClippingNode::~ClippingNode() {
    if (stencil_)
        stencil_->release();
}

ClippingNode* ClippingNode::create() {
    return create(nullptr);
}

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = new ClippingNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->setStencil(stencil);
    node->autorelease();
    return node;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_)
        return;
    // The new stencil is retained and stored before the old one is told to exit, so getStencil()
    // already returns the new one during those call-backs.
    if (stencil)
        stencil->retain();
    Node* old = stencil_;
    stencil_ = stencil;
    if (old) {
        if (old->isRunning()) {
            old->onExitTransitionDidStart();
            old->onExit();
        }
        old->release();
    }
    // A stencil set on a running node has missed the node's own onEnter(), so it is started here.
    if (stencil_ && isRunning()) {
        stencil_->onEnter();
        stencil_->onEnterTransitionDidFinish();
    }
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_ && !stencil_->isRunning())
        stencil_->onEnter();
}

void ClippingNode::onExit() {
    // Mirrors onEnter(): the stencil leaves before the node that holds it.
    if (stencil_ && stencil_->isRunning())
        stencil_->onExit();
    Node::onExit();
}

void ClippingNode::visit(RenderContext& ctx, const Affine& parentToWorld, uint8_t parentOpacity) {
    if (!isVisible())
        return;
    // The order is fixed: what is drawn between pushClip and endStencilShape forms the shape, and
    // what follows up to popClip is clipped by it. The invisible case returns earlier, which keeps
    // push and pop paired.
    ctx.pushClip(inverted_, alphaThreshold_);
    if (stencil_) {
        // Keeps the stencil alive should setStencil() replace it during its own visit.
        RefPtr<Node> keep(stencil_);
        const Affine toWorld = parentToWorld.concat(getNodeToParentTransform());
        stencil_->visit(ctx, toWorld, 255);
    }
    ctx.endStencilShape();
    Node::visit(ctx, parentToWorld, parentOpacity);
    ctx.popClip();
}

bool ClippingNode::isPointShown(const Vec2& worldPoint) const {
    bool marked =
        stencil_ && marks(stencil_, getNodeToWorldTransform(), 255, worldPoint, alphaThreshold_);
    // With no stencil nothing is marked, so every point is hidden, or shown when inverted.
    return marked != inverted_;
}

} // namespace engine
