#include "game/app/SaveNotice.h"

#include "engine/core/App.h"
#include "engine/core/Label.h"
#include "engine/core/Settings.h"

#include <algorithm>
#include <cctype>

using namespace engine;

namespace SaveNotice {

namespace {

constexpr const char* kTimerKey = "saveNotice";
constexpr const char* kFont = "font/font.ttf";
constexpr float kFontSize = 26.f;
constexpr float kFadeSeconds = 1.f;
// Above everything a scene draws: overlays and panels sit in the hundreds.
constexpr int kZ = 100000;
// The bottom corners hold buttons (the front page's options gear): the band stays between them.
constexpr float kCornerClear = 92.f;

struct Banner {
    bool shown = false;
    RefPtr<Label> label;
    float left = 0.f;
};

Banner& banner() {
    static Banner b;
    return b;
}

// The text on a dark band, so that it reads over any ground.
Label* makeLabel(const std::string& reason) {
    Label* label = Label::createWithTTF(textFor(reason), kFont, kFontSize, [](Label& l) {
        l.setTextColor(Color4B(255, 236, 160, 255));
        l.enableOutline(Color4B(40, 20, 0, 255), 2);
    });
    label->setCascadeOpacityEnabled(true);
    const Size text = label->getContentSize();
    const float pad = 0.4f * kFontSize;
    LayerColor* band =
        LayerColor::create(Color4B(0, 0, 0, 170), text.width + 2 * pad, text.height + pad);
    band->setPosition(Vec2(-pad, -pad / 2));
    label->addChild(band, -1);
    return label;
}

// Bottom centre of the scene's layout, below the front page's buttons and between the battle's
// sticks, clear of the corners' buttons; shrunk to fit.
void place(Label* label, Scene* scene) {
    const Size visible = scene->getLayoutSize();
    const float width = label->getContentSize().width;
    const float room = std::max(0.5f * visible.width, visible.width - 2 * kCornerClear);
    label->setScale(width > 0.f ? std::min(1.f, room / width) : 1.f);
    label->setPosition(Vec2(visible.width / 2, kFontSize));
}

void moveTo(Label* label, Scene* scene) {
    if (label->getParent() == scene)
        return;
    label->removeFromParent();
    scene->addChild(label, kZ);
    place(label, scene);
}

void tick(float dt) {
    Banner& b = banner();
    App& app = App::instance();
    Scene* scene = app.getRunningScene();
    if (!scene || app.isInTransition())
        return;
    const std::string& reason = Settings::instance().notSavingReason();
    if (!b.shown && !reason.empty()) {
        b.shown = true;
        b.label = makeLabel(reason);
        b.left = kShowSeconds;
    }
    if (!b.label)
        return;
    b.left -= dt;
    if (b.left <= 0.f) {
        b.label->removeFromParent();
        b.label = nullptr;
        return;
    }
    moveTo(b.label.get(), scene);
    b.label->setOpacity(uint8_t(255.f * std::min(1.f, b.left / kFadeSeconds)));
}

} // namespace

std::string textFor(const std::string& reason) {
    std::string text = reason + ": " + kText;
    text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

void install() {
    banner() = Banner();
    App::instance().getScheduler().schedule(tick, nullptr, kTimerKey, 0.f);
}

} // namespace SaveNotice
