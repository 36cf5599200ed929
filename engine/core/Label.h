// TrueType text labels with colour, outline and shadow.
//
// The label renders its text to a texture with the font engine (also headless, so the content
// size is the real rendered size). The texture is re-made only when the text or the style
// changes; renderCount() tells how often that happened. A missing font logs once and the label
// gets a zero size and draws nothing.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Texture.h"

#include <functional>
#include <string>

namespace engine {

namespace detail {
struct TextImage;
}

enum class TextHAlignment { LEFT, CENTER, RIGHT };

class Label : public Node {
public:
    // `fontFile` resolves through the search paths (e.g. "font/font.ttf"); size in points.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile,
                                float fontSize);
    // The same, with `style` (outline, shadow, colours...) applied before the text is rendered:
    // one render instead of one for every setting. Inside `style` the content size is not yet
    // the rendered one.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile,
                                float fontSize, const std::function<void(Label&)>& style);
    ~Label() override;
    // Starts readying the font library while the caller goes on (e.g. opens the window), so
    // the first label does not wait for its libraries to load.
    static void loadFontLibraryAhead();

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Fill colour of the glyphs (the node colour still tints the whole label).
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }
    // Outline around the glyphs, `width` in points; width <= 0 disables.
    void enableOutline(const Color4B& color, int width);
    // Shadow below the text, offset in points (x right, y up).
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128),
                      const Size& offset = Size(2, -2), int blurRadius = 0);
    void setAlignment(TextHAlignment alignment);
    TextHAlignment getAlignment() const { return alignment_; }
    float getFontSize() const { return fontSize_; }
    void setFontSize(float size);

    // How many times the text texture was made (tests check it stays put without changes).
    unsigned renderCount() const { return renderCount_; }
    Texture* getTexture();
    // Where the texture shows in the label's own space, in points: its content box at one pixel
    // a point; text rasterised for more (or fewer) output pixels shows its texture's pixels over
    // that many a point, centred on the content box.
    Rect getTextureBox() const {
        if (!texture_)
            return Rect();
        const float w = float(texture_->getPixelsWide()) / rasterScale_;
        const float h = float(texture_->getPixelsHigh()) / rasterScale_;
        if (rasterScale_ == 1.f)
            return Rect(0, 0, w, h);
        // A text rasterised at other pixels measures a little differently: centred on its box.
        const Size& size = getContentSize();
        return Rect(0.5f * (size.width - w), 0.5f * (size.height - h), w, h);
    }
    void draw(RenderContext& ctx, const Affine& nodeToWorld, uint8_t displayedOpacity) override;

protected:
    Label();
    // Renders the texture now if text or style changed since the last time.
    void updateTextureIfDirty();

private:
    bool renderAt(const std::string& fontPath, float scale, detail::TextImage& image) const;
    void useImage(detail::TextImage&& image, float pixelsPerPoint);
    void dropTexture();
    static float outputPixelsPerPoint();
    void followOutputPixels();

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 12.f;
    Color4B textColor_ = Color4B::kWhite;
    Color4B outlineColor_ = Color4B::kBlack;
    int outlineWidth_ = 0;
    bool shadow_ = false;
    Color4B shadowColor_;
    Size shadowOffset_;
    int shadowBlur_ = 0;
    TextHAlignment alignment_ = TextHAlignment::CENTER;
    bool dirty_ = true;
    // Set while a new label is being styled: changes wait for one render at the end.
    bool holdRender_ = false;
    unsigned renderCount_ = 0;
    RefPtr<Texture> texture_;
    // Output pixels per point the texture was rasterised at (its size in points is the text's
    // at one).
    float rasterScale_ = 1.f;
};

} // namespace engine
