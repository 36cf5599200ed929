// The label renders eagerly where the size may change: a new text, font size, outline or shadow
// re-makes the texture at once, so getContentSize() is the real rendered size right after
// setString() (the game lays out HUD rows from it in the same frame). A new fill colour or
// alignment keeps the size, so it waits for the next draw (labels are often styled right after
// they are made). Setting an unchanged value renders nothing.
//
// Rendered images are kept in a small cache by text and style: respawned tanks get their names
// and levels back, ranks and levels recur, and a label that only changes back and forth costs a
// copy of its pixels.
#include "engine/core/Label.h"

#include "engine/core/App.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Texture.h"
#include "engine/core/detail/SpriteGeometry.h"
#include "engine/core/detail/TextRender.h"
#include "engine/render/RenderContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace engine {

namespace {

// One log line per font that cannot be used, however many labels ask for it.
void logFontProblemOnce(const std::string& font, const std::string& why) {
    static auto* logged = new std::set<std::string>();
    if (logged->insert(font).second)
        logTagged(LogLevel::WARN, "engine", "font not usable: %s (%s)", font.c_str(), why.c_str());
}

detail::TextAlign toTextAlign(TextHAlignment a) {
    switch (a) {
    case TextHAlignment::LEFT:
        return detail::TextAlign::LEFT;
    case TextHAlignment::RIGHT:
        return detail::TextAlign::RIGHT;
    case TextHAlignment::CENTER:
        break;
    }
    return detail::TextAlign::CENTER;
}

// A label wider or taller than the largest texture the renderer can hold is cut to it: a name
// of ten thousand letters shows its beginning rather than an invalid texture.
void cutToLargestTexture(detail::TextImage& image) {
    const int side = TextureCache::instance().maxTextureSide();
    if (image.width <= side && image.height <= side)
        return;
    const int width = std::min(image.width, side);
    const int height = std::min(image.height, side);
    std::vector<uint8_t> cut(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        std::memcpy(&cut[size_t(y) * size_t(width) * 4],
                    &image.rgba[size_t(y) * size_t(image.width) * 4], size_t(width) * 4);
    image.width = width;
    image.height = height;
    image.rgba = std::move(cut);
}

} // namespace

Label::Label() {
    anchor_ = {0.5f, 0.5f};
    setOpacityModifyRGB(true);
}

Label::~Label() = default;

void Label::loadFontLibraryAhead() {
    detail::loadFontLibraryAhead();
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize) {
    return createWithTTF(text, fontFile, fontSize, nullptr);
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const std::function<void(Label&)>& style) {
    auto* label = new Label();
    if (!label->init()) {
        delete label;
        return nullptr;
    }
    label->text_ = text;
    label->fontFile_ = fontFile;
    label->fontSize_ = fontSize;
    label->dirty_ = true;
    label->holdRender_ = true;
    if (style)
        style(*label);
    label->holdRender_ = false;
    label->updateTextureIfDirty();
    label->autorelease();
    return label;
}

void Label::setString(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    dirty_ = true;
    updateTextureIfDirty();
}

void Label::setTextColor(const Color4B& color) {
    if (color == textColor_)
        return;
    textColor_ = color;
    dirty_ = true;
}

void Label::enableOutline(const Color4B& color, int width) {
    width = std::max(width, 0);
    if (width == outlineWidth_ && (width == 0 || color == outlineColor_)) {
        outlineColor_ = color;
        return;
    }
    outlineColor_ = color;
    outlineWidth_ = width;
    dirty_ = true;
    updateTextureIfDirty();
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blurRadius) {
    if (shadow_ && color == shadowColor_ && offset == shadowOffset_ && blurRadius == shadowBlur_)
        return;
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
    shadowBlur_ = std::max(blurRadius, 0);
    dirty_ = true;
    updateTextureIfDirty();
}

void Label::setAlignment(TextHAlignment alignment) {
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    dirty_ = true;
}

void Label::setFontSize(float size) {
    if (size == fontSize_)
        return;
    fontSize_ = size;
    dirty_ = true;
    updateTextureIfDirty();
}

Texture* Label::getTexture() {
    updateTextureIfDirty();
    return texture_.get();
}

void Label::updateTextureIfDirty() {
    if (!dirty_ || holdRender_)
        return;
    dirty_ = false;
    const std::string path = FileUtils::instance().fullPathForFilename(fontFile_);
    if (path.empty()) {
        logFontProblemOnce(fontFile_, "not found");
        dropTexture();
        return;
    }
    // The size in points is the text's at one pixel a point, whatever the output: layout does
    // not move with the window's pixels.
    detail::TextImage image;
    if (!renderAt(path, 1.f, image)) {
        dropTexture();
        return;
    }
    ++renderCount_;
    cutToLargestTexture(image);
    setContentSize(Size(float(image.width), float(image.height)));
    const float pixelsPerPoint = outputPixelsPerPoint();
    if (pixelsPerPoint != 1.f && image.width > 0 && image.height > 0 &&
        !renderAt(path, pixelsPerPoint, image)) {
        dropTexture();
        return;
    }
    useImage(std::move(image), pixelsPerPoint);
}

bool Label::renderAt(const std::string& fontPath, float scale, detail::TextImage& image) const {
    auto pixels = [scale](float points) { return int(std::lround(points * scale)); };
    detail::TextStyle style;
    style.fontPath = fontPath;
    style.pointSize = std::max(1, pixels(fontSize_));
    style.fill = textColor_;
    style.outlineWidth = outlineWidth_ > 0 ? std::max(1, pixels(float(outlineWidth_))) : 0;
    style.outline = outlineColor_;
    style.shadow = shadow_;
    style.shadowColor = shadowColor_;
    style.shadowDx = pixels(shadowOffset_.width);
    style.shadowDy = pixels(shadowOffset_.height);
    style.shadowBlur = pixels(float(shadowBlur_));
    style.align = toTextAlign(alignment_);
    std::string error;
    if (!detail::renderedTextCache().render(text_, style, image, error)) {
        logFontProblemOnce(fontFile_, error);
        return false;
    }
    return true;
}

void Label::useImage(detail::TextImage&& image, float pixelsPerPoint) {
    cutToLargestTexture(image);
    rasterScale_ = pixelsPerPoint;
    if (image.width == 0 || image.height == 0) {
        texture_ = {};
        return;
    }
    // Reuse the texture object so backends keep their handle and just re-upload.
    if (texture_)
        texture_->replacePixels(image.width, image.height, std::move(image.rgba));
    else
        texture_ = RefPtr<Texture>(Texture::createWithPixels(
            image.width, image.height, std::move(image.rgba), "label:" + fontFile_));
}

void Label::dropTexture() {
    texture_ = {};
    setContentSize(Size());
}

// Within a hundredth of one pixel a point the text is rasterised at one, exactly as laid out.
inline float Label::outputPixelsPerPoint() {
    const float pixelsPerPoint = App::instance().getPixelsPerPoint();
    return std::fabs(pixelsPerPoint - 1.f) < 0.01f || !(pixelsPerPoint > 0.f) ? 1.f
                                                                              : pixelsPerPoint;
}

// A window resized or made full while the label is shown: the same text is rasterised again
// for the new pixels, its size in points unchanged.
void Label::followOutputPixels() {
    const float pixelsPerPoint = outputPixelsPerPoint();
    if (pixelsPerPoint == rasterScale_ || !texture_)
        return;
    const std::string path = FileUtils::instance().fullPathForFilename(fontFile_);
    detail::TextImage image;
    if (!path.empty() && renderAt(path, pixelsPerPoint, image))
        useImage(std::move(image), pixelsPerPoint);
}

void Label::draw(RenderContext& ctx, const Affine& nodeToWorld, uint8_t displayedOpacity) {
    updateTextureIfDirty();
    followOutputPixels();
    if (!texture_)
        return;
    // The whole texture over its box: its corners' coordinates are 0 and 1 exactly.
    static constexpr detail::CornerCoords kWholeTexture{
        {0.f, 1.f}, {1.f, 1.f}, {0.f, 0.f}, {1.f, 0.f}};
    const detail::CornerPositions at = detail::cornerPositions(getTextureBox(), nodeToWorld);
    // The names and bars of tanks far off the frame are never built.
    if (ctx.shownArea().excludes(at.bl, at.br, at.tl, at.tr))
        return;
    const bool premultiplied = isOpacityModifyRGB();
    const Quad q = detail::makeQuad(at, kWholeTexture,
                                    detail::tintColor(getColor(), displayedOpacity, premultiplied));
    ctx.drawQuad(texture_.get(), q, premultiplied ? BlendMode::PREMULTIPLIED : BlendMode::STRAIGHT);
}

} // namespace engine
