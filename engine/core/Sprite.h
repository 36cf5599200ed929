// Sprites, sprite frames, the sprite-frame cache and frame animations.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Texture.h"
#include "engine/core/detail/SpriteGeometry.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// A named region of a texture (from a sprite sheet): rectangle in the texture in pixels, whether
// it is stored rotated 90 degrees clockwise, the offset of the trimmed region's centre from the
// untrimmed source's centre (y up) and the untrimmed source size.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated = false,
                               const Vec2& offset = {}, const Size& originalSize = {});
    Texture* getTexture() const { return texture_.get(); }
    // Unrotated size of the trimmed frame; when rotated the texture region is h wide, w high.
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }

private:
    SpriteFrame() = default;
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();
    // Loads a property-list sheet through the search paths; its texture is the metadata's
    // textureFileName (or the plist name with .png). Returns false and logs one line when the
    // file is missing, malformed or truncated; a bad entry is skipped, good ones are kept.
    bool addSpriteFramesWithFile(const std::string& plist);
    // Parses sheet text directly (the fuzz target and tests use this).
    bool addSpriteFramesWithData(const std::string& plistText, const std::string& textureFile);
    bool isSheetLoaded(const std::string& plist) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when unknown (logs once per name).
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    void removeAll();
    size_t frameCount() const { return frames_.size(); }
    // Moves on whenever a frame is added, replaced or removed: frames looked up earlier are
    // still the cache's while it has not moved.
    uint64_t generation() const { return generation_; }

private:
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    uint64_t generation_ = 0;
    std::vector<std::string> loadedSheets_;
    std::vector<std::string> missingNames_;
};

class Sprite : public Node {
public:
    static Sprite* create();
    // From an image file through the search paths; a missing file gives the placeholder texture
    // (and a log line), never null.
    static Sprite* create(const std::string& file);
    // From a sub-rectangle (pixels, origin top-left of the image) of an image file.
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // A missing frame name gives the placeholder texture and a log line, never null.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    bool initWithTexture(Texture* texture, const Rect& rect, bool rotated = false);

    void setTexture(const std::string& file);
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_.get(); }
    // The region of the texture shown (pixels, origin top-left); also sets the content size to
    // the rectangle's size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    void setFlippedX(bool flipped) {
        flippedX_ = flipped;
        coordsValid_ = false;
        placeQuad();
    }
    bool isFlippedX() const { return flippedX_; }

    // Offset of the drawn quad inside the content box (trimmed sheet frames).
    const Vec2& getOffsetPosition() const { return offsetPosition_; }

    void setContentSize(const Size& size) override;
    // One quad over the drawn box, or nothing: subclasses that keep this draw are passed by
    // while that box is off the frame (see DrawsOnlyItsBox).
    using BoxDrawing = Sprite;
    void draw(RenderContext& ctx, const Affine& nodeToWorld, uint8_t displayedOpacity) override;

protected:
    Sprite();
    RefPtr<Texture> texture_;
    RefPtr<SpriteFrame> frame_;
    Rect rect_;
    bool rectRotated_ = false;
    bool flippedX_ = false;
    Vec2 offsetPosition_;

private:
    // Where the quad lies in the content box, after any change of region, offset, flip or size.
    void placeQuad();
    // setTextureRect but for placing the quad.
    void takeTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    // The corners' texture coordinates, kept while region, flips and texture stay the same (most
    // sprites show one region frame after frame). A texture whose pixels are replaced may change
    // size, so its version is part of what they were made for.
    const detail::CornerCoords& cornerCoordsNow() {
        if (coordsValid_ && coordsTexture_ == texture_.get() &&
            coordsTextureVersion_ == texture_->version())
            return coords_;
        return freshCornerCoords();
    }
    const detail::CornerCoords& freshCornerCoords();
    detail::CornerCoords coords_;
    const Texture* coordsTexture_ = nullptr;
    unsigned coordsTextureVersion_ = 0;
    bool coordsValid_ = false;
};

// A sprite drawn as nine slices: the corners keep their size, edges and centre stretch.
class NineSliceSprite : public Node {
public:
    // insets: the fixed border in pixels on each side (left, right, top, bottom); zero insets
    // take a third of the image on each side.
    static NineSliceSprite* create(const std::string& file, float insetLeft = 0,
                                   float insetRight = 0, float insetTop = 0, float insetBottom = 0);
    Texture* getTexture() const { return texture_.get(); }
    void draw(RenderContext& ctx, const Affine& nodeToWorld, uint8_t displayedOpacity) override;

protected:
    NineSliceSprite();
    RefPtr<Texture> texture_;
    float left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;
};

// An ordered list of frames and a delay per frame.
class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit);
    void addSpriteFrame(SpriteFrame* frame);
    // Adds the cache's frame of that name; a missing name is skipped (and logged by the cache).
    void addSpriteFrameWithName(const std::string& name);
    void setDelayPerUnit(float delay) { delay_ = delay; }
    float getDelayPerUnit() const { return delay_; }
    // When true the sprite shows its original frame again when the animation ends.
    void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
    bool getRestoreOriginalFrame() const { return restore_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    float getDuration() const { return delay_ * float(frames_.size()) * float(loops_); }

private:
    Animation() = default;
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0.f;
    bool restore_ = false;
    unsigned loops_ = 1;
};

} // namespace engine
