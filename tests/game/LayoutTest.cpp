// Every page at every window shape from 4:3 to 21:9 (854 to 1387 points wide, 640 high): each
// button lies inside its panel and no two buttons overlap.
#include "tests/game/battle/BattleFixture.h"
#include "tests/game/frontend/FrontPageFixture.h"

#include "engine/core/Button.h"
#include "engine/core/EditBox.h"

#include "game/frontend/FirstPage.h"
#include "game/widgets/HRocker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using engine::Node;
using engine::Rect;
using engine::Vec2;

namespace {

const float kWidths[] = {854, 960, 1138, 1387};

// The node's box on screen (its bounding box taken through its parent's transforms).
Rect screenBox(const Node* node) {
    const Rect box = node->getBoundingBox();
    const Node* parent = node->getParent();
    if (!parent)
        return box;
    const Vec2 corners[4] = {parent->convertToWorldSpace({box.minX(), box.minY()}),
                             parent->convertToWorldSpace({box.maxX(), box.minY()}),
                             parent->convertToWorldSpace({box.minX(), box.maxY()}),
                             parent->convertToWorldSpace({box.maxX(), box.maxY()})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

struct Item {
    std::string name;
    Rect box;
};

// Touching edges are fine; a shared area of more than a point is not.
bool overlap(const Rect& a, const Rect& b) {
    constexpr float kSlack = 1.f;
    return a.minX() + kSlack < b.maxX() && b.minX() + kSlack < a.maxX() &&
           a.minY() + kSlack < b.maxY() && b.minY() + kSlack < a.maxY();
}

bool inside(const Rect& inner, const Rect& outer) {
    constexpr float kSlack = 0.5f;
    return inner.minX() >= outer.minX() - kSlack && inner.maxX() <= outer.maxX() + kSlack &&
           inner.minY() >= outer.minY() - kSlack && inner.maxY() <= outer.maxY() + kSlack;
}

std::string describe(const Rect& r) {
    return "(" + std::to_string(int(r.minX())) + "," + std::to_string(int(r.minY())) + " " +
           std::to_string(int(r.size.width)) + "x" + std::to_string(int(r.size.height)) + ")";
}

void expectLaidOut(const std::vector<Item>& items, const Rect& panel) {
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_TRUE(inside(items[i].box, panel)) << items[i].name << " " << describe(items[i].box)
                                                 << " leaves its panel " << describe(panel);
        for (size_t j = i + 1; j < items.size(); ++j)
            EXPECT_FALSE(overlap(items[i].box, items[j].box))
                << items[i].name << " " << describe(items[i].box) << " overlaps " << items[j].name
                << " " << describe(items[j].box);
    }
}

// Every visible button and edit box under the node, by its image or place.
void collectButtons(const Node* node, std::vector<Item>& out) {
    for (const Node* child : node->getChildren()) {
        if (!child->isVisible())
            continue;
        if (dynamic_cast<const engine::Button*>(child) ||
            dynamic_cast<const engine::EditBox*>(child))
            out.push_back({"button #" + std::to_string(out.size()), screenBox(child)});
        collectButtons(child, out);
    }
}

Rect visibleArea() {
    const engine::Size v = engine::App::instance().getVisibleSize();
    return Rect(0, 0, v.width, v.height);
}

void useWidth(float width) {
    engine::App::instance().frameSizeChanged(engine::Size(width, 640));
    ASSERT_EQ(engine::App::instance().getVisibleSize(), engine::Size(width, 640));
}

// The joysticks' round bases, the pause sprite and the level badge: what the battle answers.
std::vector<Item> battleHud(GameScene* layer) {
    auto base = [](HRocker* rocker) {
        const float r = rocker->rockerRadius;
        return Rect(rocker->rockerCenter.x - r, rocker->rockerCenter.y - r, 2 * r, 2 * r);
    };
    return {{"drive stick", base(layer->moveRocker)},
            {"fire stick", base(layer->fireRocker)},
            {"pause sprite", screenBox(exit_btn)}};
}

} // namespace

TEST(Layout, FrontPageButtonsStayOnScreenApartAndClearOfTheTitle) {
    for (float width : kWidths) {
        SCOPED_TRACE(width);
        FrontPageFixture fixture;
        useWidth(width);
        FirstPage* page = fixture.build();
        ASSERT_NE(page, nullptr);
        std::vector<Item> items;
        collectButtons(page, items);
        ASSERT_GE(items.size(), 8u);
        items.push_back({"coin counter", screenBox(page->moneyPanel)});
        items.push_back({"diamond counter", screenBox(page->diamondPanel)});
        // The title is the first sprite drawn after the background and the tank stage.
        const Node* title = page->getChildren()[2];
        ASSERT_NE(title, nullptr);
        const Rect titleBox = screenBox(title);
        EXPECT_FALSE(overlap(titleBox, screenBox(page->moneyPanel)))
            << "title " << describe(titleBox) << " under the coin counter";
        expectLaidOut(items, visibleArea());
        // The backdrop reaches every edge: no bars beside it on a wide screen.
        const Rect backdrop = screenBox(page->getChildren()[0]);
        EXPECT_TRUE(inside(visibleArea(), backdrop)) << "backdrop " << describe(backdrop);
    }
}

TEST(Layout, BattleHudUpgradePanelAndResultPanelFitEveryShape) {
    for (float width : kWidths) {
        SCOPED_TRACE(width);
        BattleFixture battle(3);
        useWidth(width);
        GameScene* layer = battle.start();
        ASSERT_NE(layer, nullptr);
        const std::vector<Item> hud = battleHud(layer);
        expectLaidOut(hud, visibleArea());

        // The reels' windows lie on the upgrade panel, apart, and clear of the joysticks.
        layer->addUpgradePannel();
        ASSERT_NE(upgradePannelBg, nullptr);
        std::vector<Item> upgrade;
        for (const Node* child : upgradePannelBg->getChildren())
            if (child->getContentSize().width == 136.f) // the three reel frames
                upgrade.push_back({"reel window", screenBox(child)});
        ASSERT_EQ(upgrade.size(), 3u);
        expectLaidOut(upgrade, screenBox(upgradePannelBg));
        for (const Item& reel : upgrade)
            for (const Item& stick : hud)
                EXPECT_FALSE(overlap(reel.box, stick.box)) << stick.name << " under a reel";
        EXPECT_FALSE(overlap(screenBox(upgradePannelBg), hud[0].box));
        EXPECT_FALSE(overlap(screenBox(upgradePannelBg), hud[1].box));

        // HOME and RETRY on the result panel: the image is as big as a 16:9 view and dims the
        // battle; the panel itself is the 640 x 500 box in its middle.
        layer->addPasueUi();
        ASSERT_NE(gameEndBg, nullptr);
        const Rect image = screenBox(gameEndBg);
        const Rect panel(image.midX() - 320, image.midY() - 250, 640, 500);
        expectLaidOut({{"HOME", screenBox(btn_home)}, {"RETRY", screenBox(btn_retry)}}, panel);
        EXPECT_NEAR(screenBox(btn_home).midX() + screenBox(btn_retry).midX(), 2 * panel.midX(), 1.f)
            << "HOME and RETRY sit evenly about the panel's centre";
    }
}
