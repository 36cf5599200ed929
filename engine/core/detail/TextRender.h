// Text to a premultiplied RGBA image with the font engine: fill, outline and shadow composed
// into one picture, lines aligned within the widest.
#pragma once

#include "engine/core/Types.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::detail {

enum class TextAlign { LEFT, CENTER, RIGHT };

struct TextStyle {
    std::string fontPath; // resolved
    int pointSize = 12;
    Color4B fill = Color4B::kWhite;
    int outlineWidth = 0; // pixels; 0 none
    Color4B outline = Color4B::kBlack;
    bool shadow = false;
    Color4B shadowColor;
    int shadowDx = 0; // pixels, x right
    int shadowDy = 0; // pixels, y up
    int shadowBlur = 0;
    TextAlign align = TextAlign::CENTER;
};

struct TextImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // premultiplied, row 0 at the top
};

// SHORTCUTS puts numbers and the like together from cached glyph images, colours a plain fill
// from a table and draws outlines with a font kept for that outline; REFERENCE has every line
// laid out by the font library, the outline by the fill's font switched to it for the pass, and
// every pixel composed in full. Both give the same bytes (tests compare them).
enum class TextPath { SHORTCUTS, REFERENCE };

// False when the font cannot be opened (the caller logs). Empty text gives a 0 x 0 image.
bool renderText(const std::string& utf8, const TextStyle& style, TextImage& out, std::string& error,
                TextPath path = TextPath::SHORTCUTS);

// Lines the font library has laid out and rendered so far (composed lines are not counted).
unsigned long wholeLineRenders();

// Starts opening the font library on a thread of its own, where it is opened at run time; the
// first text rendered waits for it if it is not done. Does nothing where it is linked in.
void loadFontLibraryAhead();

// renderText with the images it made kept by text and style: the same request again is a copy of
// the pixels. The least recently used images go first once the kept pixels pass the budget.
// Failures are not kept (the caller logs them).
class RenderedTextCache {
public:
    explicit RenderedTextCache(size_t byteBudget) : budget_(byteBudget) {}
    bool render(const std::string& utf8, const TextStyle& style, TextImage& out,
                std::string& error);
    size_t keptBytes() const { return bytes_; }
    size_t keptImages() const { return entries_.size(); }
    unsigned long misses() const { return misses_; }

private:
    struct Entry {
        std::string key;
        TextImage image;
    };
    void keep(std::string key, const TextImage& image);

    size_t budget_;
    size_t bytes_ = 0;
    unsigned long misses_ = 0;
    std::list<Entry> entries_; // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> byKey_;
};

// The labels' cache.
RenderedTextCache& renderedTextCache();

} // namespace engine::detail
