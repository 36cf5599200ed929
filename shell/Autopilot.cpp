#include "shell/Autopilot.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace shell {

using engine::Vec2;

namespace {

constexpr float kH = 640.f;
constexpr float kFar = 0.42f * kH;   // closer than this we stop chasing
constexpr float kNear = 0.22f * kH;  // closer than this we back off
constexpr float kRange = 0.85f * kH; // bots beyond this are not shot at
constexpr int kDefeatWaitFrames = 45;
constexpr int kReelLookFrames = 6;

Vec2 unit(Vec2 v) {
    float len = v.length();
    return len > 0.f ? Vec2(v.x / len, v.y / len) : Vec2();
}

} // namespace

std::optional<Vec2> Autopilot::nearestRepairBox(const BattleProbe::Field& field, const Vec2& hero) {
    std::optional<Vec2> best;
    float bestDistance = 1.1f * kH;
    for (const BattleProbe::Pickup& p : field.pickups) {
        if (p.taken || p.kind != BattleProbe::PickupKind::REPAIR_BOX)
            continue;
        float d = p.at.distance(hero);
        if (d < bestDistance) {
            bestDistance = d;
            best = p.at;
        }
    }
    return best;
}

std::optional<Vec2> Autopilot::nearestGrass(const BattleProbe::Field& field, const Vec2& hero) {
    std::optional<Vec2> best;
    float bestDistance = std::numeric_limits<float>::max();
    for (const Vec2& patch : field.grass) {
        float d = patch.distance(hero);
        if (d < bestDistance) {
            bestDistance = d;
            best = patch;
        }
    }
    return best;
}

void Autopilot::tap(TouchFeed& feed, float x, float y) {
    feed.deliver(TouchPhase::BEGAN, kTapFinger, Vec2(x, y));
    feed.deliver(TouchPhase::ENDED, kTapFinger, Vec2(x, y));
}

bool Autopilot::pressResultButton(const BattleProbe::ResultPanel& panel, TouchFeed& feed,
                                  bool retry) {
    const std::optional<Vec2>& button = retry ? panel.retry : panel.home;
    if (!button)
        return false;
    feed.deliver(TouchPhase::BEGAN, kResultFinger, *button);
    feed.deliver(TouchPhase::ENDED, kResultFinger, *button);
    return true;
}

bool Autopilot::tapUpgradeIcon(const BattleProbe::UpgradePanel& panel, TouchFeed& feed) {
    if (!panel.open) {
        reelsStoppedFrames_ = 0;
        sawLastReelSpin_ = false;
        return false;
    }
    // The panel takes taps as soon as the last reel is slow, and it is slow before it starts:
    // wait until it has spun and stopped, as a player would.
    if (panel.lastReelSpeed > 0.01f * engine::App::instance().getVisibleSize().height) {
        sawLastReelSpin_ = true;
        return false;
    }
    if (!sawLastReelSpin_)
        return false;
    // Like a player, see where the reels stopped before picking; not long, since every frame
    // the panel stays up is a frame without the upgrade.
    if (++reelsStoppedFrames_ < kReelLookFrames)
        return false;
    reelsStoppedFrames_ = 0;
    sawLastReelSpin_ = false;
    // Once the reels stop only their main icons are left: take each in turn across panels, so
    // every kind of upgrade gets picked now and then.
    size_t count = panel.icons.size();
    size_t pick = size_t(picks_++) % count;
    Vec2 at = panel.icons[pick];
    engine::logTagged(engine::LogLevel::INFO, "pilot",
                      "picking icon %zu of %zu on the upgrade panel at frame %lu", pick + 1, count,
                      engine::App::instance().getTotalFrames());
    tap(feed, at.x, at.y);
    return true;
}

void Autopilot::think(InputMapper& mapper, TouchFeed& feed) {
    ++framesThinking_;
    const BattleProbe::Field field = BattleProbe::field();
    if (!field.battle || !field.hero) {
        mapper.setPilot(Vec2(), Vec2());
        return;
    }
    if (field.heroDefeated) {
        mapper.setPilot(Vec2(), Vec2());
        if (++defeatedFrames_ >= kDefeatWaitFrames &&
            pressResultButton(field.resultPanel, feed, true))
            defeatedFrames_ = 0;
        return;
    }
    defeatedFrames_ = 0;
    if (tapUpgradeIcon(field.upgradePanel, feed))
        return;

    const BattleProbe::Tank& me = *field.hero;
    Vec2 hero = me.at;
    const BattleProbe::Tank* nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::max();
    for (const BattleProbe::Tank& bot : field.bots) {
        if (!bot.onField || bot.destroyed)
            continue;
        float d = bot.at.distance(hero);
        if (d < nearestDistance) {
            nearestDistance = d;
            nearest = &bot;
        }
    }

    Vec2 drive, aim;
    bool hurt = me.life < 0.5f * me.maxLife;
    std::optional<Vec2> repair = hurt ? nearestRepairBox(field, hero) : std::nullopt;
    std::optional<Vec2> cover = nearestGrass(field, hero);
    if (repair) {
        drive = unit(*repair - hero);
    } else if (cover && !me.inGrass) {
        // Bots aim wide at a tank hidden in grass: fight from cover.
        drive = unit(*cover - hero);
    } else if (!cover && nearest) {
        Vec2 towards = unit(nearest->at - hero);
        if (nearestDistance > kFar)
            drive = towards;
        else if (nearestDistance < kNear)
            drive = towards * -1.f;
    } else if (cover && me.inGrass) {
        // Settle towards the middle of the patch so a small move does not leave it.
        Vec2 toCentre = *cover - hero;
        if (toCentre.length() > 0.12f * kH)
            drive = unit(toCentre);
    }
    if (nearest && nearestDistance < kRange)
        aim = unit(nearest->at - hero);
    mapper.setPilot(drive, aim);
}

void Autopilot::observe() {
    const BattleProbe::Field field = BattleProbe::field();
    if (!field.battle) {
        lastScene_ = nullptr;
        liveBots_.clear();
        return;
    }
    if (field.battle != lastScene_) {
        lastScene_ = field.battle;
        ++matches_;
        liveBots_.clear();
    }
    if (const BattleProbe::Numbers n = BattleProbe::numbers(); n.inBattle) {
        bestScore_ = std::max(bestScore_, n.score);
        bestLevel_ = std::max(bestLevel_, n.level);
    }
    std::set<int> now;
    for (const BattleProbe::Tank& bot : field.bots)
        now.insert(bot.id);
    // A destroyed bot is replaced at once under a new identity: every identity that vanished is
    // one bot destroyed.
    for (int id : liveBots_) {
        if (!now.count(id))
            ++botsDestroyed_;
    }
    liveBots_ = std::move(now);
}

} // namespace shell
