// The upgrade panel: three slot-machine reels that start 0.2 s apart, spin, slow down and rest
// on the skills offered; the tapped one is applied to the hero with its banner. The reels'
// movement is the frame step spinUpgradeReels().
#include "game/battle/BattleGlobals.h"
#include "game/battle/GameScene.h"

#include "engine/core/Action.h"
#include "engine/core/ClippingNode.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

#include "game/objects/RandomDraw.h"
#include "game/objects/TankObject.h"
#include "game/objects/TankUpgradeObject.h"
#include "game/widgets/HRocker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace engine;

namespace {
constexpr int kPanelZ = 101;
// Lies outside the skill numbers 1 to 10 that the icons carry as tags, so the spin step can tell
// the cover from an icon.
constexpr int kCoverTag = 111;
constexpr int kReelTags[3] = {11, 22, 33};
// Marks the icon each reel lands on. chooseUpgradeIcon compares against the same strings, so
// change them together.
const char* const kMainNames[3] = {"main1", "main2", "main3"};
constexpr float kReelX[3] = {0.2f, 0.5f, 0.8f};
// The reels start this fast (share of H per frame) and rest at or below the stop speed.
constexpr float kStartSpeed = 0.1f;
// Taken off once per turn of the landing icon: 0.1 falls to 0.08, 0.06, 0.04, 0.02 and then about
// 0, so a reel stops at the fifth wrap.
constexpr float kSlowDown = 0.02f;
constexpr float kStopSpeed = 0.01f;
// Space kept between the panel and each joystick's base.
constexpr float kPanelMargin = 8.f;
} // namespace

// Adds one owed pick and returns true only if that opened a panel. A filled icon list means one is
// already open; chooseUpgradeIcon then opens the next after the current pick.
bool GameScene::oweUpgrade() {
    ++upgradePannelTime;
    if (!pannelToolIconList->empty())
        return false;
    addUpgradePannel();
    return true;
}

void GameScene::resetUpgradePanel() {
    upgradePannelTime = 0;
    // The last battle's panel went with its scene.
    upgradePannelBg = nullptr;
}

void GameScene::add_new_upgrade_skill_list(bool) {
    const TankObject* hero = tankHero;
    const float H = visibleSize.height;
    // The index is the skill number, so entry 0 is a filler. A skill closes once the hero reaches
    // its limit; 9 and 10 are never open. The speed limit scales with the screen: at H = 500 it is
    // 8.
    const bool open[11] = {false,
                           hero->tankScale < 1.5f,
                           hero->moveSpeed < 0.016f * H,
                           hero->maxLife < 120,
                           hero->lifeRegen < 2,
                           hero->lifePickupAmount < 50,
                           hero->expBonus < 30,
                           hero->bulletsPerShot <= 4,
                           hero->hitRecoverRate < 0.5f,
                           false,
                           false};
    newToolListPool->removeAllObjects();
    for (int skill = 1; skill <= 10; ++skill) {
        if (!open[skill])
            continue;
        Sprite* entry = Sprite::create("emptySprite.png");
        entry->setTag(skill);
        newToolListPool->addObject(entry);
    }
}

// The pool's size only bounds the draw: skills 1 to P - 1, and 1 when P is 0 or 1.
int GameScene::randomOfferedSkill() {
    // With eight entries a draw of 0.95 gives floor(7.6) = 7, while 0.05 gives 0 and 0.15 gives 1,
    // both ending as skill 1.
    const int n = int(std::floor(RandomDraw::unit() * double(newToolListPool->count())));
    return n == 0 ? 1 : n;
}

// Reel N lands on entry N of the hero's plan. A missing or too short plan falls back to a random
// skill, which is why chooseUpgradeIcon checks the count before removing an entry.
int GameScene::landingSkillForReel(int reel) {
    const auto* plan = tankHero->upgradePool;
    if (plan && plan->count() >= size_t(reel))
        return plan->objectAtIndex(size_t(reel - 1))->skillType;
    return randomOfferedSkill();
}

// Needs upgradePannelBg in place, since the reel is laid out by its size. The caller adds the
// returned window to the panel; the icons also go into pannelToolIconList, through which they are
// moved and tapped.
ClippingNode* GameScene::buildReel(int reel) {
    const int index = reel - 1;
    ClippingNode* window = ClippingNode::create(Sprite::create("upgrade_kuang6.png"));
    window->setInverted(true);
    window->setAlphaThreshold(0);
    // spinUpgradeReels finds an icon's reel by this tag on its parent.
    window->setTag(kReelTags[index]);
    const Size panel = upgradePannelBg->getContentSize();
    window->setPosition(kReelX[index] * panel.width, 0.5f * panel.height);

    Sprite* cover = Sprite::create("upgrade_kuang_unknow.png");
    cover->setTag(kCoverTag);
    cover->setPosition(0, 0);
    window->addChild(cover);
    pannelToolIconList->addObject(cover);

    float h = 0.f;
    for (int slot = 1; slot <= 3; ++slot) {
        // The landing icon sits in the slot with the reel's own number, so it is first in reel 1
        // and last in reel 3.
        const int skill = slot == reel ? landingSkillForReel(reel) : randomOfferedSkill();
        Sprite* icon = Sprite::create(format("upgrade_icon_%d.png", skill));
        // The tag carries the skill that chooseUpgradeIcon applies, so it must match the picture.
        icon->setTag(skill);
        if (slot == reel)
            icon->setName(kMainNames[index]);
        if (slot == 1)
            h = icon->getContentSize().height;
        // The icons queue below the cover, spaced by the first one's height: at 100 high they
        // start at -100, -200 and -300.
        icon->setPosition(0, -float(slot) * h);
        window->addChild(icon);
        pannelToolIconList->addObject(icon);
    }

    auto startNext = [this, reel](Node* n) {
        if (reel == 1)
            toolIcon_1_CanMove(n);
        else if (reel == 2)
            toolIcon_2_CanMove(n);
        else
            toolIcon_3_CanMove(n);
    };
    // The cover is already at scale 1, so this action serves as a 0.2 s delay. Its end starts this
    // reel and, for reels 1 and 2, builds the next, which gives the staggered start.
    cover->runAction(Sequence::create(ScaleTo::create(0.2f, 1.0f), CallFuncN::create(startNext)));
    return window;
}

void GameScene::addUpgradePannel() {
    // Must come before buildReel, whose random skills are drawn from the size of this pool.
    add_new_upgrade_skill_list(true);
    upgradePannelBg = Sprite::create("upgrade_botton_bg.png");
    upgradePannelBg->setPosition(0.5f * visibleSize.width,
                                 0.6f * upgradePannelBg->getContentSize().height);
    upgradePannelBg->setScale(upgradePanelScale());
    addChild(upgradePannelBg, kPanelZ);

    upgradePannelBg->addChild(buildReel(1), kPanelZ);
    const Size panel = upgradePannelBg->getContentSize();
    // All three frames stand from the start, although reels 2 and 3 are built later.
    for (float share : kReelX) {
        Sprite* frame = Sprite::create("upgrade_kuang.png");
        frame->setPosition(share * panel.width, 0.5f * panel.height);
        upgradePannelBg->addChild(frame, kPanelZ);
    }
}

// The panel sits between the two joysticks: on a narrow screen it is made smaller rather
// than cutting into them (their bases and the icons' tap windows would overlap).
float GameScene::upgradePanelScale() const {
    if (!upgradePannelBg || !moveRocker || !fireRocker)
        return 1.f;
    const float width = upgradePannelBg->getContentSize().width;
    // With joystick centres at 200 and 900 and radii of 100, the room is 800 - 300 - 16 = 484; a
    // panel 605 wide gets scale 0.8.
    const float room = (fireRocker->rockerCenter.x - fireRocker->rockerRadius) -
                       (moveRocker->rockerCenter.x + moveRocker->rockerRadius) - 2.f * kPanelMargin;
    if (!(width > 0.f) || room >= width)
        return 1.f;
    // Clamped so that joysticks standing too close give scale 0 rather than a negative, mirrored
    // one.
    return std::max(room, 0.f) / width;
}

bool GameScene::upgradeIconsSelectable() const {
    return reel3Speed <= kStopSpeed * visibleSize.height;
}

// Takes 1 to 3 without a check. The pointer arrays let one body write the separate members of each
// reel.
void GameScene::startReel(int reel) {
    bool* spinning[3] = {&reel1Spinning, &reel2Spinning, &reel3Spinning};
    float* speed[3] = {&reel1Speed, &reel2Speed, &reel3Speed};
    *spinning[reel - 1] = true;
    *speed[reel - 1] = kStartSpeed * visibleSize.height;
}

void GameScene::toolIcon_1_CanMove(Node*) {
    startReel(1);
    if (upgradePannelBg)
        upgradePannelBg->addChild(buildReel(2), kPanelZ);
}

void GameScene::toolIcon_2_CanMove(Node*) {
    startReel(2);
    if (upgradePannelBg)
        upgradePannelBg->addChild(buildReel(3), kPanelZ);
}

void GameScene::toolIcon_3_CanMove(Node*) {
    startReel(3);
}

// Moves by a fixed step per call, not by elapsed time, so the spin's pace follows the frame rate.
void GameScene::spinUpgradeReels() {
    const float H = visibleSize.height;
    bool* spinning[3] = {&reel1Spinning, &reel2Spinning, &reel3Spinning};
    float* speed[3] = {&reel1Speed, &reel2Speed, &reel3Speed};
    // Walks a snapshot because icons are taken out of the list on the way; the held reference
    // keeps each one alive until its turn ends.
    for (const RefPtr<Node>& held : pannelToolIconList->snapshot()) {
        Node* icon = held.get();
        Node* parent = icon->getParent();
        if (!parent)
            continue;
        int reel = -1;
        for (int i = 0; i < 3; ++i)
            if (parent->getTag() == kReelTags[i])
                reel = i;
        if (reel < 0 || !*spinning[reel])
            continue;
        const bool isMain = icon->getName() == kMainNames[reel];
        const float height = icon->getContentSize().height;
        icon->setPositionY(icon->getPositionY() + *speed[reel]);
        if (icon->getPositionY() > 2 * height) {
            // Only the landing icon slows the reel; if each icon did, the speed would drop several
            // times per turn.
            if (isMain)
                *speed[reel] -= kSlowDown * H;
            icon->setPositionY(-height);
            // The cover leaves for good at its first wrap. The continue skips the stop step, which
            // would remove it a second time.
            if (icon->getTag() == kCoverTag) {
                pannelToolIconList->removeObject(icon);
                icon->removeFromParent();
                continue;
            }
        }
        if (*speed[reel] <= kStopSpeed * H) {
            // At rest the landing icon is put back to the window's centre on each call, as the
            // spinning flag stays set until the panel closes; the other icons go.
            if (isMain) {
                icon->setPositionY(0);
            } else {
                pannelToolIconList->removeObject(icon);
                icon->removeFromParent();
            }
        }
    }
}

void GameScene::chooseUpgradeIcon(Node* icon) {
    RefPtr<Node> keep(icon); // the panel that holds it goes below
    Node* reel = icon->getParent();
    log("touch =%d", icon->getTag());
    log("Parent =%d", reel ? reel->getTag() : 0);
    auto* plan = tankHero->upgradePool;
    const std::string& name = icon->getName();
    if (name == "main1") {
        log("left");
        // Takes the chosen skill out of the plan so that it is not offered again from there. The
        // unchosen entries stay and move up for the next panel.
        if (plan->count() >= 1)
            plan->removeObjectAtIndex(0);
    } else if (name == "main2") {
        log("mid");
        if (plan->count() >= 2)
            plan->removeObjectAtIndex(1);
    } else if (name == "main3") {
        log("right");
        if (plan->count() >= 3)
            plan->removeObjectAtIndex(2);
    }
    // Applied before the next panel opens, because add_new_upgrade_skill_list reads the hero's new
    // values to decide what is still open.
    applyHeroSkill(icon->getTag());
    closeUpgradePanel();
    --upgradePannelTime;
    // With two picks owed, the first tap leaves 1 and a fresh panel opens at once.
    if (upgradePannelTime >= 1)
        addUpgradePannel();
}

void GameScene::closeUpgradePanel() {
    reel1Spinning = reel2Spinning = reel3Spinning = false;
    reel1Speed = reel2Speed = reel3Speed = 0;
    // Emptying the list is what lets oweUpgrade open a panel again.
    pannelToolIconList->removeAllObjects();
    if (upgradePannelBg) {
        upgradePannelBg->removeFromParent();
        upgradePannelBg = nullptr;
    }
}

void GameScene::addUpGradeLabel(const char* text) {
    upgradeLabel = Sprite::create("tank_upgrade_label_banner.png");
    upgradeLabel->setPosition(0.5f * visibleSize.width, 0.8f * visibleSize.height);
    addChild(upgradeLabel, 777);

    Label* label = Label::createWithTTF(text, "font/font.ttf", 26, [](Label& styled) {
        styled.enableShadow(Color4B(0, 0, 0, 255), Size(2, -2), 0);
        styled.enableOutline(Color4B(80, 5, 0, 255), 2);
        styled.setTextColor(Color4B(255, 255, 255, 255));
    });
    const Size banner = upgradeLabel->getContentSize();
    label->setPosition(0.5f * banner.width, 0.5f * banner.height);
    upgradeLabel->addChild(label);

    // The text fades a second sooner than the banner, which removes itself after 3 s and takes the
    // label, its child, along.
    label->runAction(FadeOut::create(2.f));
    upgradeLabel->runAction(Sequence::create(
        FadeOut::create(3.f), CallFuncN::create([](Node* n) { n->removeFromParent(); })));
}
