#include "game/objects/TankLife.h"

#include "engine/core/Sprite.h"

#include "game/widgets/ProgressView.h"

namespace tankparts {

namespace {

// For n = 0, 1, ... while n < maxLife / 20, at n / (maxLife / 20) of the background's width.
void addTicks(ProgressView& bar, float maxLife) {
    const float ticks = maxLife / kLifePerTick;
    const engine::Size background = bar.progressBackground->getContentSize();
    for (int n = 0; float(n) < ticks; ++n) {
        auto* tick = engine::Sprite::create("blood_bg_gang.png");
        tick->setPosition(float(n) * background.width / ticks, background.height * 0.5f);
        bar.progressForeground->addChild(tick);
    }
}

} // namespace

ProgressView* createLifeBar(float x, float y, float maxLife) {
    auto* bar = engine::createAutoreleased<ProgressView>();
    bar->setPosition(x, y);
    bar->setBackgroundTexture("blood_bg.png");
    shapeLifeBar(*bar, maxLife, maxLife);
    return bar;
}

void shapeLifeBar(ProgressView& bar, float maxLife, float life) {
    bar.setScaleX(maxLife / 100.f);
    // The total is measured on the foreground's width: a fresh foreground has the image's full
    // width (and leaves the old ticks behind with the old one).
    bar.setForegroundTexture("blood_front.png");
    bar.setTotalProgress(maxLife);
    addTicks(bar, maxLife);
    bar.setCurrentProgress(life);
}

void showLife(ProgressView& bar, float life) {
    bar.setCurrentProgress(life);
}

} // namespace tankparts
