// Putting tanks on the field: the hero from the garage choice, bots whose strength grows with
// the player's lifetime score.
#include "game/battle/BattleGlobals.h"
#include "game/battle/GameScene.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"

#include "game/objects/EnemyTankObject.h"
#include "game/objects/RandomDraw.h"
#include "game/objects/TankBodies.h"
#include "game/objects/TankObject.h"
#include "game/state/DateSave.h"
#include "game/widgets/ProgressView.h"

#include <cmath>
#include <string>

using namespace engine;

namespace {
// Once enemyList holds this many, addEnemyTank only reseeds and returns, so a sixth bot is not
// added.
constexpr int kMaxBots = 5;

std::string bodyImageName(int body, int colour) {
    // A body or colour out of range falls back to the first plain picture, so the result is still
    // a usable name pattern.
    if (body < 1 || body > 6 || colour < 1 || colour > 4)
        return "tank_base_1_1.png";
    if (colour == 1)
        return format("tank_base_%d_1.png", body);
    // Colour 1 has no colour part, so the numbers in the names run one behind: body 3 in colour 2
    // is tank_base_3_color1_1.png.
    return format("tank_base_%d_color%d_1.png", body, colour - 1);
}

std::string turretImageName(int turret, int colour) {
    if (turret < 1 || turret > 8 || colour < 1 || colour > 4)
        return "tank_canno_1.png";
    if (colour == 1)
        return format("tank_canno_%d.png", turret);
    // Unlike the body names, an underscore stands before the colour number: turret 5 in colour 3
    // is tank_canno_5_color_2.png.
    return format("tank_canno_%d_color_%d.png", turret, colour - 1);
}

// The strongest body of the player's lifetime-score band; 1 for the lowest band.
int strongestBodyForScore(int lifetimeScore) {
    // Each bound belongs to the lower band: 1000 still gives 1, 1001 gives 2.
    if (lifetimeScore <= 1000)
        return 1;
    if (lifetimeScore <= 6000)
        return 2;
    if (lifetimeScore <= 20000)
        return 3;
    if (lifetimeScore <= 50000)
        return 4;
    if (lifetimeScore <= 80000)
        return 5;
    return 6;
}

// The third bot of a batch always gets the strongest body of the band.
int botBodyType(int lifetimeScore, int botsSoFar) {
    const int strongest = strongestBodyForScore(lifetimeScore);
    if (strongest == 1 || botsSoFar == 2)
        return strongest;
    // With a strongest body of 4, a draw of 0.6 gives floor(2.4) + 1 = 3.
    return int(std::floor(double(strongest) * RandomDraw::unit())) + 1;
}
} // namespace

// Only the turret comes from the caller; body and colour are read from DateSave, which must
// already hold the choice.
void GameScene::addHeroTank(int, int turretType, int) {
    const int body = DateSave::tankBaseType;
    const int colour = DateSave::tankColorType;
    log("itBase = %d", body);
    const std::string bodyImage = bodyImageName(body, colour);
    const std::string turretImage = turretImageName(turretType, colour);

    auto* hero = TankObject::create();
    tankHero = hero;
    hero->initTankFirst(0.5f * visibleSize.width, 0.5f * visibleSize.height, bodyImage.c_str(),
                        turretImage.c_str(), 1.0f, nextTankId, 60, 0.01f * visibleSize.height, body,
                        turretType, colour);
    // Hero and bots share this counter, so it has to step after each tank to keep their ids apart.
    ++nextTankId;
    hero->AddHeroHuDun();
    addChild(hero, 66);
}

void GameScene::addEnemyTank(bool online) {
    RandomDraw::reseed();
    if (enemyList->count() >= size_t(kMaxBots))
        return;
    const double u1 = RandomDraw::unit();
    const double u2 = RandomDraw::unit();
    // Taken before this bot joins enemyList, so it is 0 for the first one; both the body and the
    // head start depend on it.
    const int botsSoFar = int(enemyList->count());
    const int K = botBodyType(DateSave::player_Score, botsSoFar);
    const int turret = tankBody(K)->turret; // K is 1 to 6 by construction

    // Bots go round colours 1, 2, 3 and back to 1.
    const int colour = botColourCycle > 2 ? 1 : botColourCycle + 1;
    botColourCycle = colour;

    const std::string bodyImage = bodyImageName(K, colour);
    const std::string turretImage =
        K == 6 ? std::string("tank_canno_1.png") : turretImageName(turret, colour);
    const std::string tag =
        format("player_%d%d%d", K, turret, int(std::floor(100.0 * RandomDraw::unit())));

    auto* bot = EnemyTankObject::create();
    bot->colorType = colour;
    // Each coordinate runs from -5 to 8 ground widths: a draw of 0.5 gives 1.5.
    bot->initEnemyTankFirst(float(groundWidth * (13.0 * u1 - 5.0)),
                            float(groundWidth * (13.0 * u2 - 5.0)), bodyImage.c_str(),
                            turretImage.c_str(), "tank_bullet_1.png", K, 1.0f, 80, nextTankId,
                            tag.c_str());
    ++nextTankId;
    addChild(bot, 6);
    bot->addEnemyShell();

    if (online) {
        // The first bot gets none; with three bots present, a draw of 0.6 gives floor(3.6) = 3.
        const int headStarts = int(std::floor(RandomDraw::unit() * double(botsSoFar) * 2.0));
        for (int i = 0; i < headStarts; ++i) {
            // The last skill is left in the pool, so rounds beyond that change nothing.
            if (bot->upgradePool->count() < 2)
                continue;
            bot->score = int(std::floor(RandomDraw::unit() * 132.0 * botsSoFar + bot->score));
            applyBotSkill(bot, bot->upgradePool->objectAtIndex(0)->skillType, false);
            bot->upgradePool->removeObjectAtIndex(0);
        }
    }
    enemyList->addObject(bot);
    addScoreRow(bot->playerName, bot->tankId, bot->tankId);
}
