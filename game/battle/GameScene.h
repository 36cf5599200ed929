// The battle: one layer holding the field, the tanks, the bullets and the head-up display. Its
// per-frame update is the only place the match advances; every speed and period counts frames.
//
// The class is split over files by concern: GameSceneSetup (building the battle),
// GameSceneFrameLoop (the frame's steps, driving and camera), GameSceneFiring (with the volley
// table of Volleys.h, shared with the bots), GameSceneBulletPass (with the overlap test),
// GameSceneRewards, GameSceneSkills (the hero's and the bots' upgrade skills),
// GameScenePickupsAndGrass, GameSceneBotPass, GameSceneScoreList, GameSceneUpgradePanel,
// GameSceneTouches, GameSceneSpawning, GameSceneEffects (animations, sounds, the screen shake),
// GameSceneOverlays and GameSceneLeaving. Collision boxes and headings are in BattleGeometry.h.
#pragma once

#include "engine/core/Button.h"
#include "engine/core/ClippingNode.h"
#include "engine/core/Label.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"
#include "engine/core/Types.h"

#include "game/objects/FieldIndex.h"
#include "game/objects/HouseObject.h"
#include "game/objects/TankHenji.h"
#include "game/objects/ToolsForTank.h"
#include "game/objects/TrackMarkFade.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class HRocker;
class TankObject;
class EnemyTankObject;
class BulletObject;
class ToolsForTank;
class GroundObject;
class ProgressView;

class GameScene : public engine::Layer {
public:
    // Makes the battle scene, stores it in gameScene before anything is built (the set-up runs
    // actions on it), adds a fresh battle layer and returns the scene.
    static engine::Scene* createGameScene();
    static GameScene* create();
    GameScene() = default;

    // Builds the whole battle; does not schedule the update (the loading overlay does).
    bool init() override;
    void update(float dt) override;

    // --- set-up ---
    void addGrass(float x, float y, int kind);
    void addLoadingUi();
    // The loading overlay's end: starts the frame loop and the battle's touch handling.
    void removeLoadingUi(engine::Node* node);

    // --- spawning ---
    // The body type and colour come from the saved state; only turretType is used.
    virtual void addHeroTank(int bodyType, int turretType, int colour);
    // Creates one bot unless five exist already.
    virtual void addEnemyTank(bool online);

    // --- firing ---
    virtual void addMyTankBullet(float x, float y, float dx, float dy, float power, float rotation);
    virtual void addEnemyTankBullet(float x, float y, float dx, float dy, int bulletType,
                                    float power, float rotation, int shooterId);

    // --- effects ---
    void setHitAnimation(float x, float y, const char* sheetFile, const char* textureFile,
                         const char* framePrefix, int frames, bool loop, bool flipX, float scale,
                         float frameDelay);
    void removeTankFireSprite(engine::Node* node);

    // --- bullet pass ---
    // Boxes hold their centre in origin and their width and height in size; touching overlaps.
    bool isRectCollision(engine::Rect a, engine::Rect b);

    // --- touches ---
    void addGameSceneTouchListener();
    void onBattleTouchesBegan(const std::vector<engine::Touch*>& touches);
    // Also the cancelled handler.
    void onBattleTouchesEnded(const std::vector<engine::Touch*>& touches);
    void btnGamePasueCallback(engine::Ref* sender, engine::TouchEventType type);

    // --- overlays ---
    virtual void addEndUi();
    virtual void addPasueUi();

    // --- the player's options ---
    // The options panel over the battle (from the pause panel's gear).
    void openOptions();
    // The colour markings of every tank and score row, as the options say.
    void refreshColourMarks();
    // The sticks on the sides the options say (the drive stick right for a left-handed player).
    void placeJoysticks();
    // The window or tab lost focus: with the player's focus pause on, a live battle opens its
    // pause panel and holds still until the player presses RESUME (or leaves).
    static void pauseForFocusLoss();
    void holdForFocusLoss();
    void resumeFromHold();
    engine::Button* optionsButton = nullptr;
    engine::Button* resumeButton = nullptr;

    // --- leaving ---
    virtual void btnGameHomeCallback(engine::Ref* sender, engine::TouchEventType type,
                                     engine::Node* node);
    virtual void btnGameRetryCallback(engine::Ref* sender, engine::TouchEventType type,
                                      engine::Node* node);

    // --- upgrade panel ---
    // Its state is the battle globals upgradePannelTime, upgradePannelBg, pannelToolIconList and
    // newToolListPool and the reel members below; past set-up only these functions
    // (GameSceneUpgradePanel.cpp) change it.
    // A level-up owes one upgrade; the panel opens for it unless one is open already (it spends
    // what is owed one choice at a time). True when it opened.
    bool oweUpgrade();
    // Nothing owed and no panel: the battle's start.
    static void resetUpgradePanel();
    void add_new_upgrade_skill_list(bool);
    void addUpgradePannel();
    // The third reel has slowed to a stop (or not started): taps on the icons choose.
    bool upgradeIconsSelectable() const;
    // 1, or less where the panel would reach over the joysticks.
    float upgradePanelScale() const;
    virtual void toolIcon_1_CanMove(engine::Node* node);
    virtual void toolIcon_2_CanMove(engine::Node* node);
    virtual void toolIcon_3_CanMove(engine::Node* node);
    void addUpGradeLabel(const char* text);
    // Applies the skill of the icon that was tapped and closes (or reopens) the panel.
    void chooseUpgradeIcon(engine::Node* icon);

    // --- members ---
    HRocker* moveRocker = nullptr;
    HRocker* fireRocker = nullptr;
    int nextTankId = 1;
    int nextPickupId = 1;
    int matchCoins = 0;
    int killCount = 0;
    bool moveStickActive = false;
    bool fireStickActive = false;
    int botColourCycle = 1;
    // Per reel: spinning since its start, and its upward speed in points per frame.
    bool reel1Spinning = false;
    bool reel2Spinning = false;
    bool reel3Spinning = false;
    float reel1Speed = 0.f;
    float reel2Speed = 0.f;
    float reel3Speed = 0.f;
    engine::Sprite* upgradeLabel = nullptr;
    engine::Sprite* scoreBoard = nullptr;
    engine::Sprite* coinIcon = nullptr;
    engine::Label* coinLabel = nullptr;
    int frameCount = 0;
    // The hero has been destroyed: the end panel is up and the frame loop is stopping.
    bool heroDefeated = false;
    // The match's coins and score have been banked (a match is banked once).
    bool matchBanked = false;

    // --- frame steps (public so tests can drive a single step) ---
    void updateScoreList();
    void spinUpgradeReels();
    void regenerateHero();
    void turnHeroAndPlaceSight();
    void driveHero();
    void fireHeroVolley();
    void resolveBullets();
    void placeGround();
    void passGrass();
    void placeHouses();
    void passMarks();
    void passPickups();
    void passEffects();
    void passBots();
    void updateStickFlags();

    // --- rewards (called by the bullet and pickup passes) ---
    void rewardHeroHitOnBot(BulletObject* bullet, EnemyTankObject* bot);
    void rewardBotHitOnBot(BulletObject* bullet, EnemyTankObject* bot);
    void rewardBotHitOnHero(BulletObject* bullet);
    // One level at most per call; fromPickup plays the level-up sound when a panel opens.
    void checkHeroLevelUp(bool fromPickup);
    void checkBotLevelUp(EnemyTankObject* bot, bool afterKill);

    // --- skills ---
    // A skill's effect on the hero, with its banner; a number outside 1 to 10 does nothing.
    void applyHeroSkill(int skill);
    // A skill card's effect on a bot: the kill variant after a kill, otherwise the pickup one
    // (also the online head start).
    void applyBotSkill(EnemyTankObject* bot, int skill, bool afterKill);

private:
    void warmContentCaches();
    void warmResultPanelText();
    void buildHeadUpDisplay();
    void buildHeroScoreRow();
    void buildLevelDisplay();
    void buildField();
    void rollPickups(int column, int row);
    void buildJoysticks();
    float driveStickX() const;
    float fireStickX() const;
    void addScoreRow(const char* name, int score, int tankId);
    // Plays a sound effect unless the battle's sounds are off.
    void playSound(const char* file);
    void shakeScreen();
    void burstBullet(BulletObject* bullet, float scale);
    void addTrackMark(float worldX, float worldY, float rotation, const char* image);
    // Fades the marks of this battle's list from now on (called once the list is made).
    void startTrackMarkFades();
    void fireBotVolley(EnemyTankObject* bot);
    void addMuzzleFlash(const engine::Vec2& muzzle, float rotation);
    void runBotBehaviour(EnemyTankObject* bot);
    void chooseBotTarget(EnemyTankObject* bot);
    void destroyAndRespawnBot(EnemyTankObject* bot);
    void collectPickupByBot(ToolsForTank* tool, EnemyTankObject* bot);
    void collectPickupByHero(ToolsForTank* tool);
    engine::ClippingNode* buildReel(int reel);
    // Reel 1 to 3 starts spinning at full speed.
    void startReel(int reel);
    void closeUpgradePanel();
    int landingSkillForReel(int reel);
    int randomOfferedSkill();
    void bankMatch();
    bool leaveMatchOnce(engine::TouchEventType type);
    void buildResultPanel();
    void addPauseOptionsButton();

    // Hold the ground's tiles, the track marks (with the muzzle flashes, drawn among them in the
    // order they come), the pickups and the walls at their world places; each is placed at minus
    // the camera offset by its pass.
    engine::Node* groundField_ = nullptr;
    engine::Node* marksField_ = nullptr;
    engine::Node* pickupsField_ = nullptr;
    engine::Node* wallsField_ = nullptr;
    // The field's houses and pickups by their x, for the collision tests of the passes.
    tankparts::FieldIndex<HouseObject> houseIndex_;
    tankparts::FieldIndex<ToolsForTank> pickupIndex_;
    std::vector<uint8_t> pickupNear_; // by slot: some tank touches it (passPickups)
    std::vector<size_t> pickupTurns_; // the slots passPickups takes, kept for their storage
    std::vector<tankparts::BoxEdges> pickupBotBoxes_; // the same
    // The fade of this battle's track marks (stepped by its fader, read by the marks).
    engine::RefPtr<TrackMarkFade> markFade_;
    TrackMarkPool markPool_; // swept marks, laid again by addTrackMark
    // The effects' animations, one for each kind of effect (by its frames and delay).
    struct SharedAnimation {
        uint64_t generation = 0;
        engine::RefPtr<engine::Animation> animation;
    };
    std::map<std::pair<const void*, float>, SharedAnimation> effectAnimations_;
    engine::Animation* effectAnimation(const char* framePrefix, int frames, float frameDelay);
};
