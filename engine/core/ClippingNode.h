// Shows its children only where the stencil node's pixels pass the alpha threshold (or, when
// inverted, only where they do not). The stencil is drawn into the stencil buffer, not shown.
#pragma once

#include "engine/core/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;
    // The stencil is retained and placed in the clipping node's space like a child.
    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_; }
    void setInverted(bool inverted) { inverted_ = inverted; }
    // Stencil pixels with alpha greater than the threshold (0..1) count as the stencil's shape.
    // 1 means the whole stencil quad counts.
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }

    // Whether a world point is shown by this clipping node (CPU evaluation of the same rule the
    // renderer applies; used by the headless renderer and tests).
    bool isPointShown(const Vec2& worldPoint) const;

    void onEnter() override;
    void onExit() override;
    void visit(RenderContext& ctx, const Affine& parentToWorld, uint8_t parentOpacity) override;

protected:
    ClippingNode();

private:
    Node* stencil_ = nullptr; // retained
    bool inverted_ = false;
    float alphaThreshold_ = 1.f;
};

} // namespace engine
