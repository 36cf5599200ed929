#include "game/widgets/ProgressView.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {
// A replaced background goes under the foreground that is already there.
constexpr int kReplacedBackgroundZ = -1;
} // namespace

ProgressView* ProgressView::create() {
    return createAutoreleased<ProgressView>();
}

void ProgressView::setBackgroundTexture(const char* file) {
    auto* background = Sprite::create(file);
    background->setPosition(0.f, 0.f);
    if (progressBackground) {
        removeChild(progressBackground);
        addChild(background, kReplacedBackgroundZ);
    } else {
        addChild(background);
    }
    progressBackground = background;
}

void ProgressView::setForegroundTexture(const char* file) {
    auto* foreground = Sprite::create(file);
    foreground->setAnchorPoint(Vec2(0.f, 0.5f));
    foreground->setPosition(-0.5f * foreground->getContentSize().width, 0.f);
    // A second foreground on top of the first would leave the old cut image showing beside it.
    if (progressForeground)
        removeChild(progressForeground);
    addChild(foreground);
    progressForeground = foreground;
}

void ProgressView::setTotalProgress(float total) {
    if (!progressForeground)
        return;
    if (!(total > 0.f) || std::isinf(total)) {
        // No width per unit can be derived (NaN included); an empty bar keeps the foreground's
        // width defined.
        totalProgress = 0.f;
        widthPerUnit = 0.f;
        return;
    }
    totalProgress = total;
    widthPerUnit = progressForeground->getContentSize().width / total;
}

void ProgressView::setCurrentProgress(float value) {
    if (!progressForeground)
        return;
    // Written so that a NaN also counts as below 0.
    value = value > 0.f ? value : 0.f;
    value = std::min(value, totalProgress);
    currentProgress = value;
    const Rect& shown = progressForeground->getTextureRect();
    setForegroundTextureRect(Rect(shown.origin.x, shown.origin.y, value * widthPerUnit,
                                  progressForeground->getContentSize().height));
}

void ProgressView::setForegroundTextureRect(const Rect& rect) {
    if (progressForeground)
        progressForeground->setTextureRect(rect);
}
