// Building a battle: saved state, arrays, head-up display, the walled field, the tanks, the
// joysticks and the loading overlay that holds the match back for a moment.
#include "game/battle/BattleGlobals.h"
#include "game/battle/GameScene.h"

#include "engine/core/Action.h"
#include "engine/core/App.h"
#include "engine/core/Format.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "engine/core/Texture.h"

#include "game/app/AdmobHelper.h"
#include "game/app/GameOptions.h"
#include "game/objects/BulletObject.h"
#include "game/objects/EffectObject.h"
#include "game/objects/EnemyTankObject.h"
#include "game/objects/GroundObject.h"
#include "game/objects/HouseObject.h"
#include "game/objects/RandomDraw.h"
#include "game/objects/TankHenji.h"
#include "game/objects/TankObject.h"
#include "game/objects/ToolsForTank.h"
#include "game/state/DateSave.h"
#include "game/widgets/FitToRoom.h"
#include "game/widgets/HRocker.h"
#include "game/widgets/ProgressView.h"
#include "game/widgets/ScoreListObject.h"

#include <cmath>

using namespace engine;

namespace {
// Tile columns and rows of the ground; the walls run through -6 and 10, pickups lie inside.
constexpr int kFirstTile = -8;
// With -8 this makes 21 tiles each way, two beyond the wall on every side, so there is still
// ground to see past the walls.
constexpr int kLastTile = 12;
constexpr int kFirstInnerTile = -5;
constexpr int kLastInnerTile = 9;
constexpr int kWallLow = -6;
constexpr int kWallHigh = 10;
constexpr int kMaxBots = 5;

const Color4B kOutlineBrown(80, 5, 0, 255);

// Puts a child of `backdrop` at a place on the screen, at its own size whatever the backdrop's
// scale. The backdrop is centred on the screen, so the place is taken from its centre.
void placeOnScreen(Node* child, const Sprite* backdrop, const Vec2& onScreen) {
    const Size size = backdrop->getContentSize();
    const float scale = backdrop->getScale();
    child->setScale(1.f / scale);
    child->setPosition(0.5f * size.width + (onScreen.x - backdrop->getPositionX()) / scale,
                       0.5f * size.height + (onScreen.y - backdrop->getPositionY()) / scale);
}
} // namespace

// The global gameScene is set before the layer is created, so whatever the layer's init calls
// already finds the new scene there. If the layer cannot be created, the scene is returned empty.
Scene* GameScene::createGameScene() {
    Scene* scene = Scene::create();
    gameScene = scene;
    if (GameScene* layer = GameScene::create())
        scene->addChild(layer);
    return scene;
}

GameScene* GameScene::create() {
    return createAutoreleased<GameScene>();
}

bool GameScene::init() {
    if (!Layer::init())
        return false;
    DateSave::getData();
    gameoptions::applyVolumes();
    touchRightRocker_ID = 0;
    RandomDraw::reseed();
    isplaySound = true;
    DateSave::driftLeaderboardAtMatchStart();
    resetUpgradePanel();
    visibleSize = App::instance().getVisibleSize();
    // The last battle's result panel went with its scene.
    gameEndBg = nullptr;
    btn_home = btn_retry = nullptr;

    replaceBattleArray(bulletList);
    replaceBattleArray(groundList);
    replaceBattleArray(houseListPool);
    replaceBattleArray(henJiList);
    replaceBattleArray(enemyList);
    replaceBattleArray(effectList);
    replaceBattleArray(toolsList);
    replaceBattleArray(pannelToolIconList);
    replaceBattleArray(scoreList);
    replaceBattleArray(newToolListPool);
    replaceBattleArray(grassList);
    startTrackMarkFades();

    // Only measured: its size is the tile size of the whole field.
    RefPtr<Sprite> tileProbe(Sprite::create("ground3.png"));

    buildHeadUpDisplay();
    addGrass(500, 500, 1);
    addGrass(1500, 0, 2);
    addHeroTank(DateSave::tankBaseType, DateSave::tankTurretType, DateSave::tankColorType);
    buildHeroScoreRow();
    buildLevelDisplay();

    mapType = 1;
    groundWidth = tileProbe->getContentSize().width;
    groundHeight = tileProbe->getContentSize().height;
    buildField();

    const bool online = DateSave::playModeChoosed != 1;
    for (int i = 0; i < kMaxBots; ++i)
        addEnemyTank(online);

    buildJoysticks();
    exit_btn = Sprite::create("exit_btn.png");
    exit_btn->setPosition(0.6f * exit_btn->getContentSize().width, 0.8f * visibleSize.height);
    addChild(exit_btn, 88);

    warmContentCaches();
    addLoadingUi();
    AdmobHelper::loadAdsGame();
    return true;
}

// Decodes, while the loading overlay is up, the sheets and images the match first needs in
// the middle of the fight (the first hit, kill, level-up, panel, wreck): decoding them then
// would stall that frame. Only caches are filled (the labels made for it are dropped, never
// shown); no random number is drawn.
void GameScene::warmContentCaches() {
    for (const char* sheet : {"hitTank_explotion1.plist", "effect_2.plist", "level_stone.plist",
                              "effect_19.plist", "tankDestroy1.plist", "Pral-HeroUpgrade0.plist"})
        SpriteFrameCache::instance().addSpriteFramesWithFile(sheet);
    auto& textures = TextureCache::instance();
    for (int i = 1; i <= 6; ++i) {
        textures.addImage(format("tank_bullet_%d.png", i));
        textures.addImage(format("tank%d_yin_1.png", i));
    }
    for (int i = 1; i <= 5; ++i)
        textures.addImage(format("tank_destory_%d.png", i));
    for (int i = 1; i <= 10; ++i)
        textures.addImage(format("upgrade_icon_%d.png", i));
    // Every respawned bot shows one of the avatars; the grass turns see-through under the hero.
    for (int i = 1; i <= EnemyTankObject::kAvatarCount; ++i)
        textures.addImage(format("head/head-%d.png", i));
    for (const char* grass : {"grass_big_1_touming.png", "grass_big_2_touming.png"})
        textures.addImage(grass);
    for (const char* image : {"fire_1.png", "monster_harm_num.png", "roleBeHitNum.png",
                              "upgrade_botton_bg.png", "upgrade_kuang.png", "upgrade_kuang6.png",
                              "upgrade_kuang_unknow.png", "tank_upgrade_label_banner.png",
                              "game_end_bg.png", "btn_game_home.png", "btn_game_retry.png"})
        textures.addImage(image);

    // The counters' digits in their sizes and outlines (coins, the hero's level, the bots'
    // levels), and the result panel's lines: a new count is then put together from glyph
    // pictures made now rather than laid out in the frame it changes.
    struct Counter {
        float size;
        int outline;
    };
    for (const Counter counter : {Counter{38.f, 2}, Counter{26.f, 2}})
        Label::createWithTTF("0123456789", "font/font.ttf", counter.size, [counter](Label& l) {
            l.enableOutline(Color4B::kBlack, counter.outline);
        });
    Label::createWithTTF("LV:0123456789", "font/font.ttf", 18);
    warmResultPanelText();
}

void GameScene::buildHeadUpDisplay() {
    const float W = visibleSize.width, H = visibleSize.height;
    tankSight = Sprite::create("tankSight.png");
    addChild(tankSight, 301);

    level_icon = Sprite::create("level_bg.png");
    level_icon->setPosition(0.05f * W, 0.9f * H);
    addChild(level_icon, 99);

    scoreBoard = Sprite::create("score_bg.png");
    scoreBoard->setOpacityModifyRGB(true);
    scoreBoard->setOpacity(60);
    const Size board = scoreBoard->getContentSize();
    // The centre sits 0.52 of the board's size in from the top and right edges, leaving a gap of
    // 0.02: a board 200 wide has its centre 104 from the edge and a gap of 4.
    scoreBoard->setPosition(W - 0.52f * board.width, H - 0.52f * board.height);
    // This order puts the board above the battle but below the loading overlay (666668) and the
    // result panel (666888), so both cover it.
    addChild(scoreBoard, 666666);

    coinIcon = Sprite::create("money.png");
    coinIcon->setPosition(0.55f * W, 0.9f * H);
    addChild(coinIcon, 99);

    coinLabel = Label::createWithTTF(format("%d", matchCoins), "font/font.ttf", 38);
    coinLabel->setTextColor(Color4B::kWhite);
    coinLabel->enableOutline(Color4B(0, 0, 0, 0), 2);
    coinLabel->setPosition(coinIcon->getPositionX() + 50, 0.9f * H);
    addChild(coinLabel, 99);
}

void GameScene::addScoreRow(const char* name, int score, int tankId) {
    auto* row = ScoreListObject::create();
    row->initScoreOfListObjectFirst(name, 6, score, tankId, false);
    const Size board = scoreBoard->getContentSize();
    row->rowSprite->setPosition(0.5f * board.width,
                                board.height - 0.15f * board.height * float(row->rank));
    scoreBoard->addChild(row->rowSprite);
    row->rowSprite->setOpacityModifyRGB(true);
    row->rowSprite->setOpacity(60);
    scoreList->addObject(row);
    refreshColourMarks();
}

void GameScene::buildHeroScoreRow() {
    auto* row = ScoreListObject::create();
    row->initScoreOfListObjectFirst(DateSave::player_Name.c_str(), 6, tankHero->score,
                                    tankHero->tankId, true);
    row->rowSprite->setOpacityModifyRGB(true);
    row->rowSprite->setOpacity(60);
    const Size board = scoreBoard->getContentSize();
    row->rowSprite->setPosition(0.5f * board.width,
                                board.height - 0.15f * board.height * float(row->rank));
    scoreBoard->addChild(row->rowSprite);
    scoreList->addObject(row);
    refreshColourMarks();
}

void GameScene::buildLevelDisplay() {
    const float W = visibleSize.width, H = visibleSize.height;
    label_level = Label::createWithTTF(format("%d", tankHero->level), "font/font.ttf", 26);
    label_level->setTextColor(Color4B::kWhite);
    label_level->enableShadow(Color4B::kBlack, Size(2, -2), 0);
    label_level->enableOutline(kOutlineBrown, 2);
    const Size icon = level_icon->getContentSize();
    // The label is a child of level_icon, so its position is measured within the icon, not on the
    // screen.
    label_level->setPosition(0.5f * icon.width, 0.38f * icon.height);
    level_icon->addChild(label_level);

    level_pProgressView = ProgressView::create();
    level_pProgressView->setScaleX(0.6f);
    level_pProgressView->setBackgroundTexture("level_bar_bg.png");
    level_pProgressView->setForegroundTexture("level_bar.png");
    // This is the background's own width, before the 0.6 scale set above.
    const float barWidth = level_pProgressView->progressBackground->getContentSize().width;
    level_pProgressView->setPosition(0.05f * W + 0.5f * barWidth, 0.9f * H);
    // Matches the 20 * level rule of checkHeroLevelUp for level 1.
    level_pProgressView->setTotalProgress(20);
    level_pProgressView->setCurrentProgress(0);
    addChild(level_pProgressView, 99);
}

void GameScene::buildField() {
    // The ground's tiles, the track marks, the pickups and the walls stand still, each kind under
    // one camera node that its pass moves; the walk finds the few on the frame by their index.
    auto fieldLayer = [this](int z) {
        Node* layer = Node::create();
        layer->setChildrenIndexed(true);
        addChild(layer, z);
        return layer;
    };
    groundField_ = fieldLayer(0);
    marksField_ = fieldLayer(1);
    pickupsField_ = fieldLayer(5);
    wallsField_ = fieldLayer(6);
    for (int c = kFirstTile; c <= kLastTile; ++c) {
        for (int r = kFirstTile; r <= kLastTile; ++r) {
            const float x = float(c) * groundWidth, y = float(r) * groundHeight;
            auto* tile = GroundObject::create();
            tile->initGroundObjectFirst(x, y, "ground3.png");
            groundField_->addChild(tile, 0);
            groundList->addObject(tile);

            if (c >= kFirstInnerTile && c <= kLastInnerTile && r >= kFirstInnerTile &&
                r <= kLastInnerTile)
                rollPickups(c, r);
            if (c == kWallLow || c == kWallHigh) {
                auto* wall = HouseObject::create();
                wall->initHouseObjectFirst(x, y, "house6_shu.png");
                wallsField_->addChild(wall);
                houseListPool->addObject(wall);
            }
            if (r == kWallLow || r == kWallHigh) {
                auto* wall = HouseObject::create();
                wall->initHouseObjectFirst(x, y, "house6.png");
                wallsField_->addChild(wall);
                houseListPool->addObject(wall);
            }
        }
    }
}

void GameScene::rollPickups(int column, int row) {
    for (int j = 0; j < 4; ++j) {
        const int n = int(std::floor(60.0 * RandomDraw::unit()));
        const bool stone = n == 0 || n == 6 || n == 8 || n == 11 || n == 16;
        const bool repair = n == 5;
        if (!stone && !repair)
            continue;
        const float x = (float(column) - 0.5f + 0.25f * float(j)) * groundWidth;
        const float y = (float(row) - 0.5f + 0.25f * float(j)) * groundHeight;
        auto* tool = ToolsForTank::create();
        tool->initToolsObjectFirst(x, y, stone ? "tool_jingyan_1.png" : "tool_jiaxue_1.png",
                                   nextPickupId++);
        tool->toolType = stone ? 1 : 5;
        const Size s = tool->sprite->getContentSize();
        Sprite* shadow = Sprite::create(stone ? "tool_shadow.png" : "box_shadow.png");
        shadow->setPosition(0.5f * s.width, (stone ? 0.2f : 0.5f) * s.height);
        tool->sprite->addChild(shadow, stone ? 1 : -1);
        pickupsField_->addChild(tool);
        toolsList->addObject(tool);
    }
}

// Takes world coordinates; passGrass shifts the sprite by the scroll offset. Kinds other than 1
// and 2 add nothing.
void GameScene::addGrass(float x, float y, int kind) {
    const char* image = kind == 1 ? "grass_big_1.png" : kind == 2 ? "grass_big_2.png" : nullptr;
    if (!image)
        return;
    auto* grass = GroundObject::create();
    // Kept because passGrass picks the solid or see-through image by it when the hero enters or
    // leaves.
    grass->grassKind = kind;
    grass->initGroundObjectFirst(x, y, image);
    addChild(grass, 88);
    grassList->addObject(grass);
}

void GameScene::buildJoysticks() {
    const float H = visibleSize.height;
    moveRocker = HRocker::createHRocker("Direction_bt.png", "Direction_bcbak.png",
                                        Vec2(driveStickX(), 0.3f * H));
    addChild(moveRocker, 201);
    moveRocker->startRocker(true);
    fireRocker =
        HRocker::createHRocker("fire_in.png", "Direction_bcbak.png", Vec2(fireStickX(), 0.3f * H));
    addChild(fireRocker, 201);
    fireRocker->startRocker(true);
}

void GameScene::addLoadingUi() {
    const float W = visibleSize.width, H = visibleSize.height;
    loading_Bg = Sprite::create("first_ui/first_bg.png");
    loading_Bg->setPosition(W / 2, H / 2);
    // The backdrop is 16:9: a wider screen has it scaled up to reach both edges, as on the front
    // page. The spinner and the caption keep their own size and their place on the screen.
    const float cover = scaleToCover(loading_Bg->getContentSize(), visibleSize);
    loading_Bg->setScale(cover);
    addChild(loading_Bg, 666668);

    loading_Sprite = Sprite::create("loading.png");
    placeOnScreen(loading_Sprite, loading_Bg, Vec2(W / 2, H / 2));
    loading_Bg->addChild(loading_Sprite, 666668);
    loading_Sprite->runAction(RotateBy::create(20, 1000));

    Sprite* searching = Sprite::create("searching.png");
    placeOnScreen(searching, loading_Bg, Vec2(W / 2, 0.3f * H));
    loading_Bg->addChild(searching, 666668);

    // The scale-to changes nothing; it only measures the wait (longer while "searching").
    const float wait = DateSave::playModeChoosed == 1 ? 1.f : 5.f;
    loading_Bg->runAction(Sequence::create(
        ScaleTo::create(wait, cover), CallFuncN::create([this](Node* n) { removeLoadingUi(n); })));
}

// Runs when the wait is over and is what really starts the match: until here the scene has neither
// its per-frame update nor its touch listener.
void GameScene::removeLoadingUi(Node* node) {
    scheduleUpdate();
    addGameSceneTouchListener();
    node->removeFromParent();
    // Clears the member so that it does not keep pointing at a removed node; only the pointer
    // values are compared, and the node itself is not touched again.
    if (node == loading_Bg)
        loading_Bg = nullptr;
}
