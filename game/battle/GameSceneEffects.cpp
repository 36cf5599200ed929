// What the player sees and hears of a hit or a shot: one-shot animations on the field, sound
// effects, the screen shake, track marks, and the call-backs that end short-lived things.
#include "game/battle/BattleGlobals.h"
#include "game/battle/GameScene.h"

#include "engine/audio/Audio.h"
#include "engine/core/Action.h"
#include "engine/core/Format.h"
#include "engine/core/Sprite.h"

#include "game/objects/EffectObject.h"
#include "game/objects/TankHenji.h"
#include "game/widgets/Shake.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

// The frame names of an effect's animation, "<prefix>1.png" onwards: spelled out once per kind
// of effect, since a busy frame starts several explosions.
const std::vector<std::string>& effectFrameNames(const char* prefix, int frames) {
    static auto* known = new std::map<std::pair<std::string, int>, std::vector<std::string>>();
    auto [it, added] = known->try_emplace({prefix, frames});
    if (added)
        for (int i = 1; i <= frames; ++i)
            it->second.push_back(format("%s%d.png", prefix, i));
    return it->second;
}

// The frames of an effect's animation as the sheet cache has them: looked up by name once per
// kind of effect, and again whenever the cache has changed since.
struct EffectFrames {
    uint64_t generation = 0;
    std::vector<SpriteFrame*> frames; // held by the cache while its generation stands
};

const EffectFrames& effectFrames(const char* prefix, int frames) {
    static auto* known = new std::map<std::pair<std::string, int>, EffectFrames>();
    SpriteFrameCache& cache = SpriteFrameCache::instance();
    auto [it, added] = known->try_emplace({prefix, frames});
    EffectFrames& found = it->second;
    if (added || found.generation != cache.generation()) {
        found.frames.clear();
        // A name the cache lacks is left out (and logged by the cache), as an animation does.
        for (const std::string& name : effectFrameNames(prefix, frames))
            if (SpriteFrame* frame = cache.getSpriteFrameByName(name))
                found.frames.push_back(frame);
        found.generation = cache.generation();
    }
    return found;
}

// An effect's one play of its animation, marking the effect finished in the step its last frame
// shows: what a sequence of the animation and a call-back did, without a sequence's bookkeeping
// on every step of every effect.
class PlayOnce : public Animate {
public:
    static PlayOnce* create(Animation* animation, EffectObject* effect) {
        auto* play = new PlayOnce();
        play->initWithAnimation(animation);
        play->effect_ = effect;
        play->autorelease();
        return play;
    }
    PlayOnce* clone() const override { return create(animation_, effect_); }
    void step(float dt) override {
        Animate::step(dt);
        if (isDone())
            effect_->finished = true;
    }

private:
    EffectObject* effect_ = nullptr; // lives while its sprite runs this
};

} // namespace

// An animation is only read by the actions that play it, so every effect of one kind shares the
// battle's one, made again only when the sheet cache has changed since.
Animation* GameScene::effectAnimation(const char* framePrefix, int frames, float frameDelay) {
    const EffectFrames& found = effectFrames(framePrefix, frames);
    SharedAnimation& shared = effectAnimations_[{&found, frameDelay}];
    if (!shared.animation || shared.generation != found.generation) {
        shared.animation =
            RefPtr<Animation>(Animation::createWithSpriteFrames(found.frames, frameDelay));
        shared.generation = found.generation;
    }
    return shared.animation.get();
}

void GameScene::setHitAnimation(float x, float y, const char* sheetFile, const char* textureFile,
                                const char* framePrefix, int frames, bool loop, bool flipX,
                                float scale, float frameDelay) {
    (void)textureFile; // the sheet names its own texture
    auto* effect = EffectObject::create();
    effect->initEffectObjectFirst(offSetX + x, offSetY + y, "emptySprite.png");
    addChild(effect, 668);
    effectList->addObject(effect);

    Sprite* sprite = effect->sprite;
    sprite->stopAllActions();
    sprite->setFlippedX(flipX);
    sprite->setPosition(offSetX + x, offSetY + y);
    sprite->setScale(scale);

    SpriteFrameCache::instance().addSpriteFramesWithFile(sheetFile);
    Animation* animation = effectAnimation(framePrefix, frames, frameDelay);

    if (loop) {
        sprite->runAction(RepeatForever::create(Animate::create(animation)));
        return;
    }
    sprite->runAction(PlayOnce::create(animation, effect));
}

void GameScene::playSound(const char* file) {
    if (isplaySound)
        Audio::instance().playEffect(file, false, 1.f, 0.f, 1.f);
}

void GameScene::shakeScreen() {
    if (gameScene)
        gameScene->runAction(Shake::create(0.05f, 0.005f * visibleSize.width));
}

void GameScene::removeTankFireSprite(Node* node) {
    node->removeFromParent();
}

void GameScene::addTrackMark(float worldX, float worldY, float rotation, const char* image) {
    RefPtr<TankHenji> mark = markPool_.layAgain(worldX, worldY, image);
    if (!mark) {
        mark = RefPtr<TankHenji>(TankHenji::create());
        mark->initHenjiObjectFirst(worldX, worldY, image);
    }
    mark->sprite->setRotation(rotation);
    mark->followFade(markFade_.get());
    marksField_->addChild(mark.get());
    henJiList->addObject(mark.get());
}

namespace {

// Fades every track mark of one battle, once a frame in the frame's action phase, as a fade-out
// action on each mark would (hundreds of them are on the field). Being an action of the battle
// layer it runs exactly when the marks' own actions would: also under the end panel after the
// battle's update has stopped, and on the old battle during the wipe to the next one, which
// has lists of its own by then (so the fader keeps the list it was made with). Marks are laid
// by the battle's update, after the action phase, so a mark's first step falls in the next
// frame, as an action's would. While the steps are even the fade counts them once for all the
// marks, and each mark reads its opacity from it.
class TrackMarkFader : public ActionInterval {
public:
    static TrackMarkFader* create(RefArray<TankHenji>* marks, TrackMarkFade* fade) {
        auto* fader = new TrackMarkFader();
        fader->initWithDuration(0.f);
        fader->marks_ = RefPtr<RefArray<TankHenji>>(marks);
        fader->fade_ = RefPtr<TrackMarkFade>(fade);
        fader->autorelease();
        return fader;
    }
    TrackMarkFader* clone() const override { return create(marks_.get(), fade_.get()); }
    TrackMarkFader* reverse() const override { return clone(); }
    bool isDone() const override { return false; }
    void step(float dt) override { TankHenji::stepFades(*marks_, *fade_, dt); }

private:
    RefPtr<RefArray<TankHenji>> marks_;
    RefPtr<TrackMarkFade> fade_;
};

} // namespace

void GameScene::startTrackMarkFades() {
    markFade_ = RefPtr<TrackMarkFade>(TrackMarkFade::create());
    runAction(TrackMarkFader::create(henJiList, markFade_.get()));
}
