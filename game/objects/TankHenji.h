// A track mark left behind a moving tank, or the wreck of a destroyed bot; it fades out and is
// then swept from its list.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Sprite.h"

#include "game/objects/TrackMarkFade.h"

#include <string>
#include <vector>

class TankHenji : public engine::Node {
public:
    static TankHenji* create();
    TankHenji() = default;

    // How long a mark takes to fade out.
    static constexpr float kFadeSeconds = 5.f;

    // Set when the fade-out has ended; the owning pass then removes the mark.
    bool finished = false;
    engine::Sprite* sprite = nullptr;
    float worldX = 0.f;
    float worldY = 0.f;

    void initHenjiObjectFirst(float x, float y, const char* image);
    // The picture it was made with.
    const std::string& image() const { return image_; }

    // The mark fades with its battle's other marks from the next step of `fade` on.
    void followFade(TrackMarkFade* fade);
    // The steps of the fade stop being even: the mark goes on from the sum of the steps it has
    // taken, counting its own time.
    void countOwnFade();
    // One frame of the fade-out, the same steps a fade-out action of kFadeSeconds would take on
    // the sprite (from the opacity it has at the first step): the same opacity on the same
    // frame, and finished on the frame that action would end. Does nothing once finished.
    // Marks that follow `fade` read their step from it, once it has taken its own.
    void stepFade(float dt);
    // One frame of the fade-out of every mark of a battle, all following `fade` (stepped here):
    // what stepFade on each would do.
    static void stepFades(const engine::RefArray<TankHenji>& marks, TrackMarkFade& fade, float dt);

private:
    friend class TrackMarkPool;
    // Back to what initHenjiObjectFirst(x, y, image()) makes of a new mark.
    void layAgain(float x, float y);
    bool followsEvenFade() const { return fade_ && !ownFade_; }
    void stepOnItsOwn(float dt);
    void startFade();

    engine::RefPtr<TrackMarkFade> fade_;
    unsigned long laidAt_ = 0;
    bool ownFade_ = false;
    float fadeElapsed_ = 0.f;
    uint8_t fadeFrom_ = 255;
    bool fadeStarted_ = false;
    std::string image_;
};

// Marks whose fade has ended, kept to be laid again: a battle lays two and more a frame, and a
// kept one is laid with a few stores instead of a node and a sprite made and destroyed. Only a
// mark that nothing else holds is kept, so a mark someone still looks at is never laid again.
class TrackMarkPool {
public:
    // A kept mark of this picture, as initHenjiObjectFirst(x, y, image) would make a new one;
    // null when none is kept.
    engine::RefPtr<TankHenji> layAgain(float x, float y, const char* image);
    // A mark just swept (off its list and its field): kept when nothing else holds it or its
    // sprite, else let go with its sprite taken off it, as a swept mark always was.
    void keep(engine::RefPtr<TankHenji> mark);

private:
    // More would only be memory: a battle sweeps about as many marks a frame as it lays.
    static constexpr size_t kMostKept = 64;
    struct Kept {
        std::string image;
        std::vector<engine::RefPtr<TankHenji>> marks;
    };
    std::vector<Kept> kept_; // by picture: a handful of them
};
