// A horizontal bar of two images: a background and a foreground cut to the filled fraction,
// growing from the left edge. The life bars, the experience bar and the garage's property bars.
//
// Order matters: setCurrentProgress() cuts the foreground's texture rectangle, which also sets
// its content size, and setTotalProgress() measures the foreground's *current* width. To change
// the total of a partly filled bar, set the foreground texture again (back to the image's full
// width), then the total, then the value.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "engine/core/Types.h"

class ProgressView : public engine::Node {
public:
    // Autoreleased; the parent it is added to holds it. (engine::createAutoreleased works too.)
    static ProgressView* create();
    ProgressView() = default;

    // The background image, centred on the bar's origin. Set it first.
    void setBackgroundTexture(const char* file);
    // The foreground image, anchored at its left middle, its left edge on an equally wide
    // background's left edge. Setting it again replaces the old foreground (and whatever was
    // attached to it) with a full-width one.
    void setForegroundTexture(const char* file);
    // The value of a full bar; the width per unit is the foreground's current width / total.
    // Ignored without a foreground. A total of 0 or less, NaN or infinite gives an empty bar for
    // every value.
    void setTotalProgress(float total);
    // Clamped to 0..total, then the foreground is cut to value x width per unit. Ignored without
    // a foreground.
    void setCurrentProgress(float value);
    void setForegroundTextureRect(const engine::Rect& rect);

    float getCurrentProgress() const { return currentProgress; }
    float getTotalProgress() const { return totalProgress; }

    // Children of this node, owned by it.
    engine::Sprite* progressBackground = nullptr;
    engine::Sprite* progressForeground = nullptr;
    float totalProgress = 0.f;
    float currentProgress = 0.f;
    float widthPerUnit = 1.0f;
};
