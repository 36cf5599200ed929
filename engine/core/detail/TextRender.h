// Text to a premultiplied RGBA image with the font engine: fill, outline and shadow composed
// into one picture, lines aligned within the widest.
#pragma once

#include "engine/core/Types.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>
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

// Images kept by key, the most recently used first; the least recently used go once the kept
// bytes (pixels and keys) pass the budget. An image bigger than a quarter of the budget is not
// kept: one huge text must not push out every name and number the game shows. `bytesOf(image)`
// is found beside the image's type.
template <class Image> class KeptImages {
public:
    explicit KeptImages(size_t byteBudget) : budget_(byteBudget) {}
    // The image kept under `key` (now the most recently used), or null.
    const Image* find(const std::string& key) {
        auto it = byKey_.find(key);
        if (it == byKey_.end())
            return nullptr;
        entries_.splice(entries_.begin(), entries_, it->second);
        return &it->second->image;
    }
    // The kept copy, or null when the image is too big to keep.
    const Image* keep(std::string key, const Image& image) {
        const size_t size = bytesOf(image) + key.size();
        if (size > budget_ / 4)
            return nullptr;
        while (!entries_.empty() && bytes_ + size > budget_) {
            const Entry& oldest = entries_.back();
            bytes_ -= bytesOf(oldest.image) + oldest.key.size();
            byKey_.erase(oldest.key);
            entries_.pop_back();
        }
        entries_.push_front({std::move(key), image});
        byKey_.emplace(entries_.front().key, entries_.begin());
        bytes_ += size;
        return &entries_.front().image;
    }
    size_t bytes() const { return bytes_; }
    size_t count() const { return entries_.size(); }

private:
    struct Entry {
        std::string key;
        Image image;
    };
    size_t budget_;
    size_t bytes_ = 0;
    std::list<Entry> entries_; // most recently used first
    std::unordered_map<std::string, typename std::list<Entry>::iterator> byKey_;
};

inline size_t bytesOf(const TextImage& image) {
    return image.rgba.size();
}

// renderText with the images it made kept by text and style: the same request again is a copy of
// the pixels. Failures are not kept (the caller logs them).
class RenderedTextCache {
public:
    explicit RenderedTextCache(size_t byteBudget) : kept_(byteBudget) {}
    bool render(const std::string& utf8, const TextStyle& style, TextImage& out,
                std::string& error);
    size_t keptBytes() const { return kept_.bytes(); }
    size_t keptImages() const { return kept_.count(); }
    unsigned long misses() const { return misses_; }

private:
    KeptImages<TextImage> kept_;
    unsigned long misses_ = 0;
};

// The labels' cache.
RenderedTextCache& renderedTextCache();

} // namespace engine::detail
