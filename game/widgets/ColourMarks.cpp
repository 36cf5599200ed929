/*
 * Hangs a colour's pattern on a node as a named child sprite, so that the name alone finds it
 * again. setTankMark takes place and size from the turret and passes them to setMark, which
 * replaces whatever markOf finds.
 */
#include "game/widgets/ColourMarks.h"

#include "engine/core/Format.h"
#include "engine/core/Sprite.h"

#include <algorithm>

namespace colourmarks {

namespace {
constexpr const char* kMarkName = "colourMark";
// Above everything a hull or a button carries, below a spawn shield.
constexpr int kMarkZ = 50;

int inRange(int colour) {
    return colour >= 1 && colour <= 4 ? colour : 4;
}
} // namespace

std::string markImage(int colour) {
    return engine::format("color_mark_%d.png", inRange(colour));
}

engine::Node* markOf(const engine::Node* host) {
    return host ? host->getChildByName(kMarkName) : nullptr;
}

void setMark(engine::Node* host, int colour, bool on, engine::Vec2 at, float size, bool withDot) {
    if (!host)
        return;
    if (engine::Node* old = markOf(host))
        old->removeFromParent();
    if (!on)
        return;
    engine::Node* mark = engine::Sprite::create(markImage(colour));
    // A width below 1 counts as 1, which keeps the division below finite.
    const float across = std::max(mark->getContentSize().width, 1.f);
    if (withDot) {
        auto* dot = engine::Sprite::create(engine::format("btn_color_%d.png", inRange(colour)));
        dot->setPosition(0.5f * mark->getContentSize().width, 0.5f * mark->getContentSize().height);
        // The dot is a child and takes the mark's scale as well. With a mark 64 wide, a dot 32
        // wide and size 16, the scales are 2 and 0.25, and both show 16 across.
        dot->setScale(across / std::max(dot->getContentSize().width, 1.f));
        mark->addChild(dot, -1);
    }
    mark->setScale(size / across);
    mark->setPosition(at);
    host->addChild(mark, kMarkZ, kMarkName);
}

void setTankMark(engine::Node* turret, int colour, bool on) {
    if (!turret)
        return;
    constexpr float kShareOfTurretHeight = 0.5f;
    setMark(turret, colour, on, turret->getAnchorPointInPoints(),
            kShareOfTurretHeight * turret->getContentSize().height);
}

} // namespace colourmarks
