// The left mouse button in a running battle: a press on the bare field aims and fires like the
// right button; a press on anything the game answers stays a finger and keeps its click.
#include "shell/InputMapper.h"
#include "shell/SdlInput.h"
#include "shell/TouchFeed.h"
#include "tests/game/battle/BattleFixture.h"

#include "game/battle/BattleProbe.h"
#include "game/objects/BulletObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using engine::Vec2;
using shell::InputMapper;

namespace {

// The window is the 960 x 640 design one to one, y down.
int windowY(float pointY) {
    return int(640.f - pointY);
}

// The shell as the runner wires it: SDL events first go to SdlInput; a left press it does not
// take becomes finger 0, as the window platform makes it.
struct Shell {
    InputMapper mapper;
    shell::SdlInput input{mapper};
    shell::TouchFeed feed;
    shell::ShellActions actions;
    bool fingerDown = false;

    Shell() {
        actions.windowToPoints = [](int x, int y) { return Vec2(float(x), 640.f - float(y)); };
        actions.onBareField = [](Vec2 p) { return BattleProbe::onBareField(p); };
    }
    SDL_Event button(Uint32 type, Vec2 at) const {
        SDL_Event e{};
        e.type = type;
        e.button.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = int(at.x);
        e.button.y = windowY(at.y);
        return e;
    }
    // Returns whether SdlInput took the press for aiming.
    bool press(Vec2 at) {
        if (input.handle(button(SDL_MOUSEBUTTONDOWN, at), actions))
            return true;
        feed.deliver(engine::TouchPhase::BEGAN, 0, Vec2(float(int(at.x)), float(int(at.y))));
        fingerDown = true;
        return false;
    }
    void release(Vec2 at) {
        if (input.handle(button(SDL_MOUSEBUTTONUP, at), actions))
            return;
        if (fingerDown)
            feed.deliver(engine::TouchPhase::ENDED, 0, Vec2(float(int(at.x)), float(int(at.y))));
        fingerDown = false;
    }
    void frame(BattleFixture& battle) {
        mapper.update(BattleProbe::sticks(), feed);
        battle.step();
    }
};

Vec2 onScreen(const engine::Node* node) {
    const engine::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// A point well above the hero, away from every control: grass and ground only.
Vec2 bareField() {
    return onScreen(tankHero->bodySprite) + Vec2(0, 150);
}

} // namespace

TEST(LeftMouse, APressOnTheBareFieldAimsAndFiresUntilReleased) {
    BattleFixture battle(2);
    GameScene* layer = battle.start();
    Shell shell;
    const Vec2 at = bareField();
    ASSERT_TRUE(BattleProbe::onBareField(at));
    EXPECT_TRUE(shell.press(at));
    const int fired = layer->frameCount;
    bool sawBullet = false;
    for (int i = 0; i < 30 && !sawBullet; ++i) {
        shell.frame(battle);
        sawBullet = bulletList->count() > 0;
    }
    EXPECT_TRUE(layer->fireStickActive) << "the fire stick is held towards the pointer";
    EXPECT_TRUE(sawBullet) << "no shot within " << layer->frameCount - fired << " frames";
    // The turret points up, at the pointer, not at the stick.
    EXPECT_NEAR(layer->fireRocker->rockerAngle, 3.14159f / 2, 0.05f);
    shell.release(at);
    shell.frame(battle);
    EXPECT_FALSE(layer->fireStickActive);
}

TEST(LeftMouse, EverythingTheGameAnswersKeepsItsClick) {
    struct Case {
        std::string what;
        // Sets the battle up and returns where to press.
        std::function<Vec2(BattleFixture&, GameScene*)> target;
        // Whether the click did what it does with a finger.
        std::function<bool(GameScene*)> worked;
        bool holdOneFrame = false;
    };
    const Case cases[] = {
        {"pause sprite", [](BattleFixture&, GameScene*) { return onScreen(exit_btn); },
         [](GameScene*) { return gameEndBg != nullptr; }},
        {"drive stick",
         [](BattleFixture&, GameScene* l) { return onScreen(l->moveRocker->rockerKnob); },
         [](GameScene* l) { return l->moveRocker->isRockerTouched; }, true},
        {"fire stick",
         [](BattleFixture&, GameScene* l) { return onScreen(l->fireRocker->rockerKnob); },
         [](GameScene* l) { return l->fireStickActive; }, true},
        {"upgrade icon",
         [](BattleFixture& b, GameScene* l) {
             ++upgradePannelTime;
             l->addUpgradePannel();
             for (int i = 0;
                  i < 200 && !(l->reel3Spinning && l->reel3Speed <= 0.01f * visibleSize.height);
                  ++i)
                 b.step();
             b.step();
             return BattleProbe::field().upgradePanel.icons.at(1);
         },
         [](GameScene*) { return pannelToolIconList->empty(); }},
        {"result panel's RETRY",
         [](BattleFixture&, GameScene* l) {
             l->addPasueUi();
             return onScreen(btn_retry);
         },
         [](GameScene* l) { return l->matchBanked; }},
        {"result panel away from its buttons",
         [](BattleFixture&, GameScene* l) {
             l->addPasueUi();
             return bareField();
         },
         [](GameScene*) { return true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BattleFixture battle(2);
        GameScene* layer = battle.start();
        Shell shell;
        const Vec2 at = c.target(battle, layer);
        EXPECT_FALSE(BattleProbe::onBareField(at));
        EXPECT_FALSE(shell.press(at)) << "taken for aiming";
        if (c.holdOneFrame) {
            EXPECT_TRUE(c.worked(layer));
        }
        shell.release(at);
        if (!c.holdOneFrame) {
            EXPECT_TRUE(c.worked(layer));
        }
        EXPECT_EQ(shell.mapper.aimDirection(shell::StickLayout{}), Vec2()) << "taken for aiming";
    }
}

TEST(LeftMouse, TheLoadingOverlayKeepsTheLeftButtonAFinger) {
    BattleFixture battle(2);
    battle.build();
    battle.step();
    Shell shell;
    EXPECT_FALSE(BattleProbe::onBareField(Vec2(480, 500)));
    EXPECT_FALSE(shell.press(Vec2(480, 500)));
    shell.release(Vec2(480, 500));
}
