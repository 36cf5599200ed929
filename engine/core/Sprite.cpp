/*
 * Turns images, regions of images and sheet frames into quads for the render context, either as
 * one plain quad or as a nine-cell box with fixed borders, and gathers sheet frames into
 * animations. The create functions hand back autoreleased objects, so a caller that keeps one must
 * retain it or give it an owner. A sprite's region is taken by takeTextureRect(), which drops the
 * cached corner coordinates, and placeQuad() must follow to set the drawn box. Drawing then
 * combines that box, the region and the texture, so a sprite lacking a texture or a region draws
 * nothing.
 */
#include "engine/core/Sprite.h"

#include "engine/core/Log.h"
#include "engine/core/detail/SpriteGeometry.h"
#include "engine/render/RenderContext.h"

#include <algorithm>

namespace engine {

namespace {

// A null texture gives an empty rect, which draw() skips.
Rect fullRect(const Texture* t) {
    return t ? Rect(0, 0, float(t->getPixelsWide()), float(t->getPixelsHigh())) : Rect();
}

// Ends a two-phase creation. After a failed init the node is deleted directly, because it has not
// been autoreleased yet and nobody else holds it.
template <class T> T* finishCreate(T* node, bool ok) {
    if (!ok) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

} // namespace

// --- SpriteFrame ---

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    auto* f = new SpriteFrame();
    f->texture_ = RefPtr<Texture>(texture);
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    // An original size counts only when both sides are positive. A 40x30 rect given 0x0 is treated
    // as untrimmed, 40x30, so centring adds no offset.
    f->originalSize_ =
        (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
    f->autorelease();
    return f;
}

// --- Sprite ---

Sprite::Sprite() {
    anchor_ = {0.5f, 0.5f};
    setOpacityModifyRGB(true); // textures are premultiplied
}

Sprite* Sprite::create() {
    auto* s = noteOwnDrawing(new Sprite());
    return finishCreate(s, s->init());
}

Sprite* Sprite::create(const std::string& file) {
    return createWithTexture(TextureCache::instance().addImage(file));
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return createWithTexture(TextureCache::instance().addImage(file), rect);
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    return createWithTexture(texture, fullRect(texture));
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    auto* s = noteOwnDrawing(new Sprite());
    return finishCreate(s, s->initWithTexture(texture, rect));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        logTagged(LogLevel::WARN, "engine", "sprite from a null frame");
        return createWithTexture(TextureCache::instance().placeholder());
    }
    auto* s = noteOwnDrawing(new Sprite());
    // init() must come before the frame is applied: it resets the texture, frame and region, and
    // would wipe them if it ran later.
    bool ok = s->init();
    if (ok)
        s->setSpriteFrame(frame);
    return finishCreate(s, ok);
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    // The cache logs the unknown name.
    SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName(name);
    // Handled here because passing null on would log a second warning for the same missing frame.
    if (!frame)
        return createWithTexture(TextureCache::instance().placeholder());
    return createWithSpriteFrame(frame);
}

// A valid node with no texture and an empty region; it stays invisible until it is given something
// to show.
bool Sprite::init() {
    return initWithTexture(nullptr, Rect());
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    if (!Node::init())
        return false;
    texture_ = RefPtr<Texture>(texture);
    frame_ = {};
    setTextureRect(rect, rotated, rect.size);
    return true;
}

void Sprite::setTexture(const std::string& file) {
    Texture* t = TextureCache::instance().addImage(file);
    setTexture(t);
    // The overload above keeps a region that is already set, so the whole new image has to be
    // selected explicitly.
    setTextureRect(fullRect(t));
}

// Keeps the current region and size, and takes the full image only when the region is empty. The
// new texture is held before the frame is let go, since that frame may be its only owner.
void Sprite::setTexture(Texture* texture) {
    texture_ = RefPtr<Texture>(texture);
    frame_ = {};
    if (rect_.size.width <= 0 || rect_.size.height <= 0)
        setTextureRect(fullRect(texture));
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    takeTextureRect(rect, rotated, untrimmedSize);
    placeQuad();
}

// Stores the region and its centring offset without moving the quad: a 40x30 region in a 50x50
// original gets (5, 10). The base-class size call is deliberate, as Sprite::setContentSize() would
// place the quad from the old offset.
void Sprite::takeTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rectRotated_ = rotated;
    coordsValid_ = false;
    // The node's size only: the caller places the quad once everything it depends on is set
    // (an animation shows a new frame every few steps).
    Node::setContentSize(untrimmedSize);
    // Centred in the content box; a sheet frame adds its own offset (setSpriteFrame).
    offsetPosition_ = {(untrimmedSize.width - rect.size.width) * 0.5f,
                       (untrimmedSize.height - rect.size.height) * 0.5f};
}

// Resizing does not stretch the picture, which keeps the region's size. The quad is placed again
// because a flipped sprite's position depends on the content width.
void Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    placeQuad();
}

// With content 50 wide, a region 40 wide and an offset of 2, flipping gives 50 - (2 + 40) = 8, so
// the gap of 2 moves from the left side to the right.
void Sprite::placeQuad() {
    Vec2 origin = offsetPosition_;
    // A flipped trimmed frame mirrors its place in the content box as well.
    if (flippedX_)
        origin.x = getContentSize().width - (origin.x + rect_.size.width);
    setDrawnBox(Rect(origin.x, origin.y, rect_.size.width, rect_.size.height));
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame)
        return;
    RefPtr<SpriteFrame> keep(frame); // the old frame may be the only owner of the texture
    if (texture_.get() != frame->getTexture())
        texture_ = RefPtr<Texture>(frame->getTexture());
    takeTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
    // Added to the centring offset just computed: (5, 10) with a frame offset of (-3, 4) becomes
    // (2, 14). It must precede placeQuad(), or the frame would be drawn centred.
    offsetPosition_ = offsetPosition_ + frame->getOffset();
    placeQuad();
    frame_ = keep;
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    if (SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName(frameName)) {
        setSpriteFrame(frame);
        return;
    }
    Texture* ph = TextureCache::instance().placeholder();
    setTexture(ph);
    // Without this the placeholder would be cut to the region of the previous frame.
    setTextureRect(fullRect(ph));
}

// Needs a texture, which draw() checks first. The result depends on the region, rotation, flip and
// texture size but not on the node's transform, so moving a sprite does not outdate it.
const detail::CornerCoords& Sprite::freshCornerCoords() {
    detail::TexturedBox box;
    box.region = rect_;
    box.rotated = rectRotated_;
    box.flipX = flippedX_;
    coords_ = detail::cornerCoords(box, float(texture_->getPixelsWide()),
                                   float(texture_->getPixelsHigh()));
    // setTexture() can swap the image without clearing coordsValid_, so the texture and version
    // these coordinates were made for are recorded with them.
    coordsTexture_ = texture_.get();
    coordsTextureVersion_ = texture_->version();
    coordsValid_ = true;
    return coords_;
}

void Sprite::draw(RenderContext& ctx, const Affine& nodeToWorld, uint8_t displayedOpacity) {
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0)
        return;
    const detail::CornerPositions at = detail::cornerPositions(drawnBox(), nodeToWorld);
    // Most of a battle's sprites are off the frame at any time: their quads are never built.
    if (detail::offFrame(ctx.shownArea(), at, nodeToWorld))
        return;
    // One flag picks both the tint and the blend mode. They must agree, or translucent pixels come
    // out too dark or too bright.
    const bool premultiplied = isOpacityModifyRGB();
    const Quad q = detail::makeQuad(at, cornerCoordsNow(),
                                    detail::tintColor(getColor(), displayedOpacity, premultiplied));
    ctx.drawQuad(texture_.get(), q, premultiplied ? BlendMode::PREMULTIPLIED : BlendMode::STRAIGHT);
}

// --- NineSliceSprite ---

NineSliceSprite::NineSliceSprite() {
    anchor_ = {0.5f, 0.5f};
    setOpacityModifyRGB(true);
}

NineSliceSprite* NineSliceSprite::create(const std::string& file, float insetLeft, float insetRight,
                                         float insetTop, float insetBottom) {
    auto* s = new NineSliceSprite();
    if (!s->init()) {
        delete s;
        return nullptr;
    }
    s->texture_ = RefPtr<Texture>(TextureCache::instance().addImage(file));
    const float w = float(s->texture_->getPixelsWide()), h = float(s->texture_->getPixelsHigh());
    // With no positive inset the image is cut into thirds: 90x60 gives side borders of 30 and top
    // and bottom borders of 20. A single positive inset turns this off, and the others are then
    // used as passed.
    if (insetLeft <= 0 && insetRight <= 0 && insetTop <= 0 && insetBottom <= 0) {
        insetLeft = insetRight = w / 3.f;
        insetTop = insetBottom = h / 3.f;
    }
    // The second border of each pair gets at most what the first leaves, so they cannot overlap:
    // in a width of 100, left 70 and right 50 become 70 and 30.
    s->left_ = std::clamp(insetLeft, 0.f, w);
    s->right_ = std::clamp(insetRight, 0.f, w - s->left_);
    s->top_ = std::clamp(insetTop, 0.f, h);
    s->bottom_ = std::clamp(insetBottom, 0.f, h - s->top_);
    s->setContentSize(Size(w, h));
    s->autorelease();
    return s;
}

void NineSliceSprite::draw(RenderContext& ctx, const Affine& nodeToWorld,
                           uint8_t displayedOpacity) {
    if (!texture_)
        return;
    const Size& size = getContentSize();
    if (size.width <= 0 || size.height <= 0)
        return;
    const float tw = float(texture_->getPixelsWide()), th = float(texture_->getPixelsHigh());
    // Borders shrink together when the box is smaller than both of them.
    const float sx = std::min(1.f, (left_ + right_) > 0 ? size.width / (left_ + right_) : 1.f);
    // Borders of 30 and 30 in a height of 40 scale by 40/60 to 20 each, leaving no middle. The cap
    // at 1 means a larger box stretches only the middle, and the test on the sum avoids dividing
    // by zero.
    const float sy = std::min(1.f, (top_ + bottom_) > 0 ? size.height / (top_ + bottom_) : 1.f);
    // Columns left to right, rows bottom to top (local) / bottom to top in the image as well.
    const float xs[4] = {0, left_ * sx, size.width - right_ * sx, size.width};
    // Image cuts stay unscaled: a shrunken border still shows its whole strip of the image.
    const float us[4] = {0, left_, tw - right_, tw};
    const float ys[4] = {0, bottom_ * sy, size.height - top_ * sy, size.height};
    // For an image 60 high with borders of 20 this is 60, 40, 20, 0, falling while ys rises.
    const float vs[4] = {th, th - bottom_, top_, 0}; // image rows, matching ys
    const bool premultiplied = isOpacityModifyRGB();
    const Color4B color = detail::tintColor(getColor(), displayedOpacity, premultiplied);
    const BlendMode blend = premultiplied ? BlendMode::PREMULTIPLIED : BlendMode::STRAIGHT;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            detail::TexturedBox box;
            box.local = Rect(xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]);
            // Since vs falls from row to row, the region starts at the next entry: row 0 of that
            // image starts at 40 and is 20 high.
            box.region = Rect(us[col], vs[row + 1], us[col + 1] - us[col], vs[row] - vs[row + 1]);
            // A zero inset or a vanished middle leaves empty cells, which are skipped, so fewer
            // than nine quads may be drawn.
            if (box.local.size.width <= 0 || box.local.size.height <= 0 ||
                box.region.size.width <= 0 || box.region.size.height <= 0)
                continue;
            ctx.drawQuad(texture_.get(), detail::makeQuad(box, nodeToWorld, tw, th, color), blend);
        }
    }
}

// --- Animation ---

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

// Null entries are dropped, so the animation can hold fewer frames than the list passed in.
Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit) {
    Animation* a = create();
    for (SpriteFrame* f : frames)
        a->addSpriteFrame(f);
    a->setDelayPerUnit(delayPerUnit);
    return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame)
        frames_.emplace_back(frame);
}

// A name the cache does not know adds nothing; no placeholder takes its place, unlike in a sprite.
void Animation::addSpriteFrameWithName(const std::string& name) {
    addSpriteFrame(SpriteFrameCache::instance().getSpriteFrameByName(name));
}

} // namespace engine
