// Every page at every window shape from 4:3 to 21:9 (854 to 1387 points wide, 640 high) and in a
// tall window: each button lies inside its panel and no two buttons overlap, the overlays cover
// the whole frame, names and the largest counts keep to their rooms.
#include "tests/game/battle/BattleFixture.h"
#include "tests/game/frontend/FrontPageFixture.h"

#include "engine/core/Button.h"
#include "engine/core/EditBox.h"

#include "game/app/AppDelegate.h"
#include "game/frontend/FirstPage.h"
#include "game/widgets/HRocker.h"
#include "game/widgets/ScoreListObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

using engine::Node;
using engine::Rect;
using engine::Vec2;

namespace {

// Window shapes in pixels: at 640 high one pixel is a point; the tall window (a window or a
// phone held upright) gets the narrowest layout, 854 points wide, between bars.
const engine::Size kFrames[] = {{854, 640}, {960, 640}, {1138, 640}, {1387, 640}, {640, 900}};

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

// The shape as the game sets it up: with its narrowest layout, as at start-up.
void useFrame(const engine::Size& frame) {
    engine::App::instance().setNarrowestVisibleWidth(AppDelegate::kNarrowestLayoutWidth);
    engine::App::instance().frameSizeChanged(frame);
    const float width =
        std::max(AppDelegate::kNarrowestLayoutWidth, frame.width * 640.f / frame.height);
    ASSERT_EQ(engine::App::instance().getVisibleSize(), engine::Size(width, 640));
}

std::string shape(const engine::Size& frame) {
    return std::to_string(int(frame.width)) + "x" + std::to_string(int(frame.height));
}

// Every point of the visible area, on a 10-point grid and along its edges, lies in one of the
// boxes: nothing of the battle shows beside an overlay.
void expectCovered(const std::vector<Rect>& boxes, const char* what) {
    const Rect area = visibleArea();
    auto covered = [&](float x, float y) {
        return std::any_of(boxes.begin(), boxes.end(), [&](const Rect& b) {
            return x >= b.minX() - 0.5f && x <= b.maxX() + 0.5f && y >= b.minY() - 0.5f &&
                   y <= b.maxY() + 0.5f;
        });
    };
    std::vector<float> xs, ys;
    for (float x = 0; x < area.size.width; x += 10)
        xs.push_back(x);
    xs.push_back(area.size.width);
    for (float y = 0; y < area.size.height; y += 10)
        ys.push_back(y);
    ys.push_back(area.size.height);
    for (float x : xs)
        for (float y : ys)
            ASSERT_TRUE(covered(x, y)) << what << " leaves (" << x << "," << y << ") uncovered";
}

// A score row's texts apart and on their strip.
void expectRowFits(const ScoreListObject* row, const std::string& name) {
    SCOPED_TRACE(name);
    const Rect strip = screenBox(row->rowSprite);
    expectLaidOut({{"rank", screenBox(row->rankLabel)},
                   {"name", screenBox(row->nameLabel)},
                   {"score", screenBox(row->scoreLabel)}},
                  strip);
    EXPECT_LT(screenBox(row->nameLabel).maxX() + 2.f, screenBox(row->scoreLabel).minX())
        << "no gap between the name and the score";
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
    for (const engine::Size& frame : kFrames) {
        SCOPED_TRACE(shape(frame));
        FrontPageFixture fixture;
        useFrame(frame);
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
    for (const engine::Size& frame : kFrames) {
        SCOPED_TRACE(shape(frame));
        BattleFixture battle(3);
        useFrame(frame);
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

TEST(Layout, LoadingAndResultOverlaysCoverTheWholeFrameWithTheirContentCentred) {
    for (const engine::Size& frame : kFrames) {
        SCOPED_TRACE(shape(frame));
        BattleFixture battle(3, [] { DateSave::playModeChoosed = 2; });
        useFrame(frame);
        battle.build();
        battle.step();
        ASSERT_NE(loading_Bg, nullptr);
        expectCovered({screenBox(loading_Bg)}, "the loading backdrop");
        const float midX = 0.5f * visibleArea().size.width;
        std::vector<Item> content;
        for (const Node* child : loading_Bg->getChildren())
            content.push_back({"loading content", screenBox(child)});
        ASSERT_EQ(content.size(), 2u) << "the spinner and the caption";
        for (const Item& item : content) {
            EXPECT_NEAR(item.box.midX(), midX, 1.f) << describe(item.box) << " is off centre";
            EXPECT_TRUE(inside(item.box, visibleArea())) << describe(item.box) << " is cut";
        }
        // The spinner keeps its own size on a backdrop scaled up for a wide screen.
        EXPECT_FLOAT_EQ(loading_Sprite->getScale() * loading_Bg->getScale(), 1.f);

        battle.start();
        battle.layer()->addPasueUi();
        ASSERT_NE(gameEndBg, nullptr);
        std::vector<Rect> dimming = {screenBox(gameEndBg)};
        for (const Node* child : gameEndBg->getChildren())
            if (child->getLocalZOrder() < 0)
                dimming.push_back(screenBox(child));
        expectCovered(dimming, "the result panel's dimming");
    }
}

TEST(Layout, NamesAtTheCapAndTheLargestScoresKeepApartInEveryRow) {
    for (const char* name : {"WWWWWWWW", "player0128"}) {
        SCOPED_TRACE(name);
        FrontPageFixture fixture([name] {
            DateSave::player_Name = name;
            DateSave::player_Score = INT_MAX;
            DateSave::player_Position = 99999;
            DateSave::leadboardName(3) = name;
            DateSave::leadboardScore(3) = INT_MAX;
        });
        FirstPage* page = fixture.build();
        ASSERT_NE(page, nullptr);
        page->addLeadBoardUi();
        ASSERT_EQ(leadboardList->count(), 11u);
        for (const ScoreListObject* row : *leadboardList)
            expectRowFits(row, row->playerName);

        BattleFixture battle(3, [name] { DateSave::player_Name = name; });
        battle.start();
        tankHero->score = INT_MAX;
        battle.step();
        for (const ScoreListObject* row : *scoreList)
            expectRowFits(row, row->playerName);
    }
}

TEST(Layout, TheLargestCountsStayOnTheirPanelsClearOfThePlusBadge) {
    FrontPageFixture fixture([] {
        DateSave::coinNumber = INT_MAX;
        DateSave::damonNumber = INT_MAX;
    });
    FirstPage* page = fixture.build();
    ASSERT_NE(page, nullptr);
    const struct {
        const char* name;
        Node* panel;
        Node* label;
    } counters[] = {{"coins", page->moneyPanel, page->coinLabel},
                    {"diamonds", page->diamondPanel, page->diamondLabel}};
    for (const auto& counter : counters) {
        SCOPED_TRACE(counter.name);
        const Rect panel = screenBox(counter.panel);
        const Rect digits = screenBox(counter.label);
        // The badge takes the panel's last fifth.
        const Rect room(panel.minX(), panel.minY(), 0.8f * panel.size.width, panel.size.height);
        EXPECT_TRUE(inside(digits, room)) << describe(digits) << " runs under the badge";
        EXPECT_NEAR(digits.minX(), panel.minX() + 0.3f * panel.size.width, 1.f)
            << "the count still starts at its anchor";
    }
}
