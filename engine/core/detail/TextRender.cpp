#include "engine/core/detail/TextRender.h"

#include "engine/core/detail/RoundToByte.h"
#include "engine/core/detail/Utf8Decode.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string_view>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>

namespace engine::detail {

namespace {

// The font library's calls. On the desktop the library is opened at run time, not with the
// program: its chain of font libraries then loads on a thread of its own while the window opens
// (loadFontLibraryAhead) instead of before main. Where it is linked in (the browser build) its
// calls are taken as they are.
#define VORLASKADE_FONT_CALLS(X)                                                                   \
    X(TTF_WasInit)                                                                                 \
    X(TTF_Init)                                                                                    \
    X(TTF_OpenFont)                                                                                \
    X(TTF_SetFontOutline)                                                                          \
    X(TTF_RenderUTF8_Blended)                                                                      \
    X(TTF_GlyphMetrics32)                                                                          \
    X(TTF_GetFontKerningSizeGlyphs32)                                                              \
    X(TTF_FontLineSkip)                                                                            \
    X(TTF_FontHeight)

struct FontCalls {
#define VORLASKADE_FONT_POINTER(name) decltype(&::name) name = nullptr;
    VORLASKADE_FONT_CALLS(VORLASKADE_FONT_POINTER)
#undef VORLASKADE_FONT_POINTER
};

// Null (with `error` saying why) when the library or one of its calls is missing. Loaded once,
// by whichever thread asks first; the others wait for it.
const FontCalls* fontCalls(std::string* error = nullptr) {
    static FontCalls calls;
    // Plain storage: the loading thread may still be at it while the program ends.
    static char failure[256] = {};
    static const bool loaded = [] {
#ifdef VORLASKADE_FONT_LIBRARY
        void* library = SDL_LoadObject(VORLASKADE_FONT_LIBRARY);
        if (!library) {
            SDL_strlcpy(failure, SDL_GetError(), sizeof failure);
            return false;
        }
#define VORLASKADE_FONT_LOAD(name)                                                                 \
    calls.name = reinterpret_cast<decltype(calls.name)>(SDL_LoadFunction(library, #name));         \
    if (!calls.name) {                                                                             \
        SDL_strlcpy(failure, SDL_GetError(), sizeof failure);                                      \
        return false;                                                                              \
    }
        VORLASKADE_FONT_CALLS(VORLASKADE_FONT_LOAD)
#undef VORLASKADE_FONT_LOAD
#else
#define VORLASKADE_FONT_LINKED(name) calls.name = &::name;
        VORLASKADE_FONT_CALLS(VORLASKADE_FONT_LINKED)
#undef VORLASKADE_FONT_LINKED
#endif
        return true;
    }();
    if (!loaded && error)
        *error = failure;
    return loaded ? &calls : nullptr;
}

// Open fonts by (path, size, outline width). Never freed: labels come and go all the time and
// reopening a font costs far more than keeping the few the game uses. An outline has a font
// object of its own with the outline set for good: the font library drops every glyph it has
// made whenever a font's outline changes, so drawing a label's outline with its fill's font
// would load and stroke each glyph afresh, twice a label.
TTF_Font* openFont(const std::string& path, int size, int outline, std::string& error) {
    static auto* fonts = new std::map<std::tuple<std::string, int, int>, TTF_Font*>();
    const FontCalls* ttf = fontCalls(&error);
    if (!ttf)
        return nullptr;
    if (!ttf->TTF_WasInit() && ttf->TTF_Init() != 0) {
        error = TTF_GetError();
        return nullptr;
    }
    auto key = std::make_tuple(path, size, outline);
    if (auto it = fonts->find(key); it != fonts->end())
        return it->second;
    TTF_Font* font = ttf->TTF_OpenFont(path.c_str(), size);
    if (!font) {
        error = TTF_GetError();
        return nullptr;
    }
    if (outline > 0)
        ttf->TTF_SetFontOutline(font, outline);
    fonts->emplace(key, font);
    return font;
}

// Coverage of one rendered line (alpha of a white blended render).
struct Mask {
    int w = 0, h = 0;
    std::vector<uint8_t> a;
};

unsigned long lineRenders = 0;

Mask renderMask(TTF_Font* font, const std::string& line) {
    Mask m;
    if (line.empty())
        return m;
    ++lineRenders;
    SDL_Surface* s =
        fontCalls()->TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s)
        return m;
    // The font library's blended lines come as 32-bit ARGB: the coverage is the top byte, read
    // in place. Any other layout goes through a conversion first.
    SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? s
                            : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb != s)
        SDL_FreeSurface(s);
    if (!argb)
        return m;
    m.w = argb->w;
    m.h = argb->h;
    m.a.resize(size_t(m.w) * size_t(m.h));
    SDL_LockSurface(argb);
    const auto* px = static_cast<const uint8_t*>(argb->pixels);
    for (int y = 0; y < m.h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(px + size_t(y) * size_t(argb->pitch));
        uint8_t* out = &m.a[size_t(y) * size_t(m.w)];
        for (int x = 0; x < m.w; ++x)
            out[x] = uint8_t(row[x] >> 24);
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return m;
}

// Numbers, ranks and counters change all the time; their lines are put together from images
// of single glyphs instead of being laid out and rendered afresh by the font library. For these
// characters of the game's font that gives the very pixels of the library's own line (its
// glyphs sit on whole-pixel pen positions, one advance apart, never kerned against each other,
// and where two overlap the library combines their coverage bitwise, as done here); the tests
// check it byte for byte over many lines, sizes and outlines. A line with any other character
// is rendered whole.
constexpr std::string_view kComposableGlyphs = "0123456789 #:+-%/.,";

#ifdef __EMSCRIPTEN__
// The browser build links another build of the font library, not checked against: whole lines.
constexpr bool kComposeLines = false;
#else
constexpr bool kComposeLines = true;
#endif

struct Glyph {
    Mask mask;         // the glyph rendered alone, as a line of one character
    int advance = 0;   // pen advance in pixels
    bool fits = false; // starts at or after its pen position (else lines are rendered whole)
};

// The glyph images of one font at one size and outline width, made on first use, and whether
// the font kerns each pair of them.
class GlyphImages {
public:
    // The glyph, or null when the character is not one that lines are composed of.
    const Glyph* glyph(TTF_Font* font, char c) {
        const size_t slot = kComposableGlyphs.find(c);
        if (slot == std::string_view::npos)
            return nullptr;
        if (!made_[slot]) {
            made_[slot] = true;
            Glyph& g = glyphs_[slot];
            g.mask = renderMask(font, std::string(1, c));
            int minX = 0, maxX = 0, minY = 0, maxY = 0;
            g.fits = fontCalls()->TTF_GlyphMetrics32(font, Uint32(uint8_t(c)), &minX, &maxX, &minY,
                                                     &maxY, &g.advance) == 0 &&
                     minX >= 0 && g.mask.w > 0;
        }
        return glyphs_[slot].fits ? &glyphs_[slot] : nullptr;
    }
    // Both characters must be composable ones.
    bool kerned(TTF_Font* font, char first, char second) {
        const size_t pair = kComposableGlyphs.find(first) * kComposableGlyphs.size() +
                            kComposableGlyphs.find(second);
        if (kerning_[pair] == kUnknown)
            kerning_[pair] = fontCalls()->TTF_GetFontKerningSizeGlyphs32(
                                 font, Uint32(uint8_t(first)), Uint32(uint8_t(second))) != 0
                                 ? kKerned
                                 : kNotKerned;
        return kerning_[pair] == kKerned;
    }

private:
    enum : uint8_t { kUnknown, kKerned, kNotKerned };
    std::array<Glyph, kComposableGlyphs.size()> glyphs_;
    std::array<bool, kComposableGlyphs.size()> made_{};
    std::array<uint8_t, kComposableGlyphs.size() * kComposableGlyphs.size()> kerning_{};
};

GlyphImages& glyphImagesFor(TTF_Font* font, int outline) {
    // Fonts stay open for good, so their glyph images may too.
    static auto* images = new std::map<std::pair<TTF_Font*, int>, GlyphImages>();
    return (*images)[{font, outline}];
}

// `from` laid over `to` at column x0 (the whole mask inside), coverage combined bitwise.
void orInto(Mask& to, const Mask& from, int x0) {
    // Sizes read once: the bytes written could otherwise be them, as far as the compiler knows.
    const size_t w = size_t(from.w), h = size_t(from.h), toW = size_t(to.w);
    uint8_t* __restrict d = to.a.data() + size_t(x0);
    const uint8_t* __restrict s = from.a.data();
    for (size_t y = 0; y < h; ++y, d += toW, s += w)
        for (size_t x = 0; x < w; ++x)
            d[x] |= s[x];
}

// The line put together from glyph images; false when it has a character that is not composed
// (or a kerned pair), and the caller renders it whole.
bool composeMask(TTF_Font* font, int outline, std::string_view line, Mask& out) {
    if (!kComposeLines || line.empty())
        return false;
    GlyphImages& images = glyphImagesFor(font, outline);
    std::array<const Glyph*, 64> glyphs{};
    std::array<int, 64> pens{};
    if (line.size() > glyphs.size())
        return false;
    int pen = 0, width = 0, height = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const Glyph* g = images.glyph(font, line[i]);
        if (!g || (i > 0 && images.kerned(font, line[i - 1], line[i])))
            return false;
        glyphs[i] = g;
        pens[i] = pen;
        width = std::max(width, pen + g->mask.w);
        height = std::max(height, g->mask.h);
        pen += g->advance;
    }
    out.w = std::max(width, pen);
    out.h = height;
    out.a.assign(size_t(out.w) * size_t(out.h), 0);
    for (size_t i = 0; i < line.size(); ++i)
        orInto(out, glyphs[i]->mask, pens[i]);
    return true;
}

// A line the font library laid out whole, kept by font, outline and text: a bot's name shows
// over its tank and in the score list in other colours from the one coverage, and the lettered
// heads of counters ("COIN : ", "LV:") come back with every new number.
size_t bytesOf(const Mask& mask) {
    return mask.a.size();
}

std::string lineKey(TTF_Font* font, int outline, std::string_view line) {
    std::string key(reinterpret_cast<const char*>(&font), sizeof font);
    key.append(reinterpret_cast<const char*>(&outline), sizeof outline);
    key.append(line);
    return key;
}

const Mask& wholeLine(TTF_Font* font, int outline, const std::string& line) {
    static auto* kept = new KeptImages<Mask>(size_t(1) << 20);
    std::string key = lineKey(font, outline, line);
    if (const Mask* mask = kept->find(key))
        return *mask;
    // A mask too big to keep is still handed out, until the next one is made.
    static auto* unkept = new Mask();
    *unkept = renderMask(font, line);
    const Mask* mask = kept->keep(std::move(key), *unkept);
    return mask ? *mask : *unkept;
}

// A line of letters followed by composable characters (a name and its number, "COIN : 12") is
// the library's own line for its head, kept, with the tail composed after it. Where the tail
// starts depends on how the library lays out the head and on the pair at the join, so the first
// line of each head and first tail character is rendered whole and compared byte for byte with
// the line put together that way; only a head and join that gave the very same pixels are used
// again, at the tail's place found then.
struct Join {
    bool same = false;
    int tailAt = 0;
};

std::map<std::string, Join>& joins() {
    static auto* known = new std::map<std::string, Join>();
    return *known;
}

// Where the composable tail begins (the line's length when it has none).
size_t tailStart(const std::string& line) {
    size_t at = line.size();
    while (at > 0 && kComposableGlyphs.find(line[at - 1]) != std::string_view::npos)
        --at;
    return at;
}

bool joinLine(const Mask& head, const Mask& tail, int tailAt, Mask& out) {
    if (tailAt < 0 || head.h != tail.h)
        return false;
    out.w = std::max(head.w, tailAt + tail.w);
    out.h = head.h;
    out.a.assign(size_t(out.w) * size_t(out.h), 0);
    orInto(out, head, 0);
    orInto(out, tail, tailAt);
    return true;
}

// The line with its head kept and its tail composed `tailAt` columns on; false when its tail
// cannot be composed.
bool composeAfterHead(TTF_Font* font, int outline, const std::string& line, size_t split,
                      int tailAt, Mask& out) {
    Mask tail;
    return composeMask(font, outline, std::string_view(line).substr(split), tail) &&
           joinLine(wholeLine(font, outline, line.substr(0, split)), tail, tailAt, out);
}

// What the library's own line `whole` says of its head and join.
Join learnJoin(TTF_Font* font, int outline, const std::string& line, size_t split,
               const Mask& whole) {
    Join join;
    Mask tail, joined;
    if (!composeMask(font, outline, std::string_view(line).substr(split), tail))
        return join;
    join.tailAt = whole.w - tail.w;
    join.same =
        joinLine(wholeLine(font, outline, line.substr(0, split)), tail, join.tailAt, joined) &&
        joined.w == whole.w && joined.h == whole.h && joined.a == whole.a;
    return join;
}

Mask lineMask(TTF_Font* font, int outline, const std::string& line, bool compose) {
    if (!compose)
        return renderMask(font, line);
    Mask m;
    if (composeMask(font, outline, line, m))
        return m;
    const size_t split = kComposeLines ? tailStart(line) : line.size();
    if (split == 0 || split == line.size())
        return wholeLine(font, outline, line);
    // A join is known by its font, outline, head and the tail's first character.
    std::string key = lineKey(font, outline, std::string_view(line).substr(0, split + 1));
    if (const auto known = joins().find(key); known != joins().end()) {
        if (known->second.same &&
            composeAfterHead(font, outline, line, split, known->second.tailAt, m))
            return m;
        return wholeLine(font, outline, line);
    }
    m = wholeLine(font, outline, line);
    // Heads of names typed by players are many: the verdicts are forgotten now and then.
    if (joins().size() >= 4096)
        joins().clear();
    joins().emplace(std::move(key), learnJoin(font, outline, line, split, m));
    return m;
}

void blitMax(std::vector<uint8_t>& dst, int dstW, int dstH, const Mask& m, int x0, int y0) {
    // The mask's part that lands inside the picture.
    const int xFrom = std::max(0, -x0), xTo = std::min(m.w, dstW - x0);
    const int yFrom = std::max(0, -y0), yTo = std::min(m.h, dstH - y0);
    if (xFrom >= xTo)
        return;
    for (int y = yFrom; y < yTo; ++y) {
        uint8_t* __restrict d = &dst[size_t(y0 + y) * size_t(dstW) + size_t(x0 + xFrom)];
        const uint8_t* __restrict s = &m.a[size_t(y) * size_t(m.w) + size_t(xFrom)];
        for (int x = 0; x < xTo - xFrom; ++x)
            d[x] = std::max(d[x], s[x]);
    }
}

// Separable box blur of radius r, edges clamped.
void boxBlur(std::vector<uint8_t>& a, int w, int h, int r) {
    if (r <= 0 || w <= 0 || h <= 0)
        return;
    std::vector<uint8_t> tmp(a.size());
    const int span = 2 * r + 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sum = 0;
            for (int k = -r; k <= r; ++k)
                sum += a[size_t(y) * size_t(w) + size_t(std::clamp(x + k, 0, w - 1))];
            tmp[size_t(y) * size_t(w) + size_t(x)] = uint8_t(sum / span);
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sum = 0;
            for (int k = -r; k <= r; ++k)
                sum += tmp[size_t(std::clamp(y + k, 0, h - 1)) * size_t(w) + size_t(x)];
            a[size_t(y) * size_t(w) + size_t(x)] = uint8_t(sum / span);
        }
}

// The most of a text that is ever drawn: far more than any box of the game shows, and little
// enough that a text from outside (a name of a megabyte in a save) cannot take the memory of
// the machine in one picture.
constexpr size_t kMaxLines = 64;
constexpr size_t kMaxLineCharacters = 512;

// The line cut after kMaxLineCharacters characters (an invalid byte counts as one).
std::string boundedLine(const std::string& text, size_t start, size_t end) {
    size_t at = start;
    for (size_t characters = 0; at < end && characters < kMaxLineCharacters; ++characters)
        at += std::max<size_t>(validSequenceLength(text, at), 1);
    return text.substr(start, std::min(at, end) - start);
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (lines.size() < kMaxLines) {
        const size_t nl = text.find('\n', start);
        lines.push_back(boundedLine(text, start, nl == std::string::npos ? text.size() : nl));
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    return lines;
}

// One layer (colour times coverage) composed over what is already there, premultiplied.
void composeOver(std::vector<float>& dst, const std::vector<uint8_t>& mask, const Color4B& c) {
    const float ca = c.a / 255.f;
    for (size_t i = 0; i < mask.size(); ++i) {
        float a = ca * (mask[i] / 255.f);
        if (a <= 0.f)
            continue;
        float* d = &dst[i * 4];
        float keep = 1.f - a;
        d[0] = c.r / 255.f * a + d[0] * keep;
        d[1] = c.g / 255.f * a + d[1] * keep;
        d[2] = c.b / 255.f * a + d[2] * keep;
        d[3] = a + d[3] * keep;
    }
}

// No coverage in these eight pixels. An uncovered pixel is zero in every layer's colours, and
// most of a label is uncovered: the colouring passes over such runs, the picture's bytes being
// zero already.
bool emptyEight(const uint8_t* cover) {
    uint64_t eight;
    std::memcpy(&eight, cover, sizeof eight);
    return eight == 0;
}

// Premultiplied bytes of composed colour.
std::vector<uint8_t> toBytes(const std::vector<float>& acc) {
    // Most of a label is empty: those pixels round to zero without asking.
    std::vector<uint8_t> bytes(acc.size(), 0);
    for (size_t i = 0; i < acc.size(); i += 4) {
        if (acc[i] == 0.f && acc[i + 1] == 0.f && acc[i + 2] == 0.f && acc[i + 3] == 0.f)
            continue;
        for (size_t k = i; k < i + 4; ++k)
            bytes[k] = roundToByte(std::clamp(acc[k], 0.f, 1.f) * 255.f);
    }
    return bytes;
}

// The bytes a fill of this colour gives at each coverage, worked out once per colour by the
// very composition a label's pixels go through.
const std::array<uint8_t, 256 * 4>& fillColours(const Color4B& c) {
    static auto* known = new std::map<uint32_t, std::array<uint8_t, 256 * 4>>();
    const uint32_t key = uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a;
    auto [it, added] = known->try_emplace(key);
    if (added) {
        std::vector<uint8_t> ramp(256);
        for (size_t i = 0; i < ramp.size(); ++i)
            ramp[i] = uint8_t(i);
        std::vector<float> acc(ramp.size() * 4, 0.f);
        composeOver(acc, ramp, c);
        const std::vector<uint8_t> bytes = toBytes(acc);
        std::copy(bytes.begin(), bytes.end(), it->second.begin());
    }
    return it->second;
}

// The bytes an outline and a fill of these colours give at each pair of coverages, each pair
// worked out the first time it is met, by the very composition a label's pixels go through.
class OutlinedColours {
public:
    OutlinedColours(const Color4B& outline, const Color4B& fill)
        : outline_(outline), fill_(fill), bytes_(size_t(256) * 256 * 4), known_(size_t(256) * 256) {
    }
    void copy(uint8_t outlineCover, uint8_t fillCover, uint8_t* to) {
        const size_t pair = size_t(outlineCover) * 256 + fillCover;
        if (!known_[pair]) {
            known_[pair] = true;
            std::vector<float> acc(4, 0.f);
            composeOver(acc, {outlineCover}, outline_);
            composeOver(acc, {fillCover}, fill_);
            const std::vector<uint8_t> bytes = toBytes(acc);
            std::memcpy(&bytes_[pair * 4], bytes.data(), 4);
        }
        std::memcpy(to, &bytes_[pair * 4], 4);
    }

private:
    Color4B outline_, fill_;
    std::vector<uint8_t> bytes_;
    std::vector<bool> known_;
};

OutlinedColours& outlinedColours(const Color4B& outline, const Color4B& fill) {
    static auto* known = new std::map<std::pair<uint32_t, uint32_t>, OutlinedColours>();
    auto packed = [](const Color4B& c) {
        return uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a;
    };
    const auto key = std::make_pair(packed(outline), packed(fill));
    auto it = known->find(key);
    if (it == known->end())
        it = known->emplace(key, OutlinedColours(outline, fill)).first;
    return it->second;
}

// The coverage of each line of a text: its fill and, where the style has one, its outline.
struct LineMasks {
    std::vector<Mask> fills, outlines;
};

bool maskLines(const std::vector<std::string>& lines, const TextStyle& style, TTF_Font* font,
               int size, int o, bool shortcuts, LineMasks& masks, std::string& error) {
    for (const std::string& line : lines)
        masks.fills.push_back(lineMask(font, 0, line, shortcuts));
    if (o > 0 && shortcuts) {
        TTF_Font* outlined = openFont(style.fontPath, size, o, error);
        if (!outlined)
            return false;
        for (const std::string& line : lines)
            masks.outlines.push_back(lineMask(outlined, o, line, true));
    } else if (o > 0) {
        // The reference draws the outline with the fill's font, its outline set for this pass
        // only: every glyph loaded and stroked afresh.
        fontCalls()->TTF_SetFontOutline(font, o);
        for (const std::string& line : lines)
            masks.outlines.push_back(lineMask(font, o, line, false));
        fontCalls()->TTF_SetFontOutline(font, 0);
    }
    return true;
}

// Where a text's block of lines sits in its picture, and the picture's size: the outline
// around the block, the shadow's offset and blur around both.
struct TextFrame {
    int outline = 0;              // outline width
    int widest = 0;               // the widest line's fill
    int lineSkip = 0;             // from one line's top to the next
    int dx = 0, dy = 0, blur = 0; // the shadow's offset (image y runs down) and blur
    int bx = 0, by = 0;           // the block's top left
    int width = 0, height = 0;    // the picture
};

TextFrame frameText(TTF_Font* font, const TextStyle& style, const LineMasks& masks, int o) {
    TextFrame f;
    f.outline = o;
    f.lineSkip = fontCalls()->TTF_FontLineSkip(font);
    for (const Mask& m : masks.fills)
        f.widest = std::max(f.widest, m.w);
    if (f.widest == 0)
        return f;
    const int lineHeight = fontCalls()->TTF_FontHeight(font);
    const int blockW = f.widest + 2 * o;
    const int blockH = int(masks.fills.size() - 1) * f.lineSkip + lineHeight + 2 * o;
    // Image y runs down, the shadow offset's y runs up.
    f.dx = style.shadow ? style.shadowDx : 0;
    f.dy = style.shadow ? -style.shadowDy : 0;
    f.blur = style.shadow ? std::max(style.shadowBlur, 0) : 0;
    f.bx = f.blur + std::max(0, -f.dx);
    f.by = f.blur + std::max(0, -f.dy);
    f.width = blockW + std::abs(f.dx) + 2 * f.blur;
    f.height = blockH + std::abs(f.dy) + 2 * f.blur;
    return f;
}

// A text's coverage over its whole picture, one plane per layer (outline and shadow empty when
// the style has none).
struct TextCoverage {
    std::vector<uint8_t> fill, outline, shadow;
};

TextCoverage placeLines(LineMasks&& masks, const TextFrame& f, TextAlign align) {
    const int o = f.outline, W = f.width, H = f.height;
    TextCoverage c;
    if (masks.fills.size() == 1 && o == 0 && f.bx == 0 && f.by == 0 && masks.fills[0].w == W &&
        masks.fills[0].h == H) {
        // One plain line filling its picture (most labels): its coverage is the fill's.
        c.fill = std::move(masks.fills[0].a);
        return c;
    }
    c.fill.assign(size_t(W) * size_t(H), 0);
    if (o > 0)
        c.outline.assign(c.fill.size(), 0);
    for (size_t i = 0; i < masks.fills.size(); ++i) {
        int free = f.widest - masks.fills[i].w;
        int ax = align == TextAlign::LEFT ? 0 : align == TextAlign::RIGHT ? free : free / 2;
        int ly = f.by + int(i) * f.lineSkip;
        blitMax(c.fill, W, H, masks.fills[i], f.bx + ax + o, ly + o);
        if (o > 0)
            blitMax(c.outline, W, H, masks.outlines[i], f.bx + ax, ly);
    }
    return c;
}

// The shadow: fill and outline together, moved by the offset and blurred.
void castShadow(TextCoverage& c, const TextFrame& f) {
    const int W = f.width, H = f.height;
    c.shadow.assign(c.fill.size(), 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int sx = x - f.dx, sy = y - f.dy;
            if (sx < 0 || sy < 0 || sx >= W || sy >= H)
                continue;
            size_t s = size_t(sy) * size_t(W) + size_t(sx);
            c.shadow[size_t(y) * size_t(W) + size_t(x)] =
                std::max(c.fill[s], f.outline > 0 ? c.outline[s] : uint8_t(0));
        }
    boxBlur(c.shadow, W, H, f.blur);
}

// The layers' colours composed into premultiplied bytes.
void colourPixels(const TextCoverage& c, const TextStyle& style, bool shortcuts, TextImage& out) {
    const bool outlined = !c.outline.empty();
    const size_t n = c.fill.size();
    if (shortcuts && !style.shadow && !outlined) {
        // Fill alone: a pixel's colour depends on its coverage only.
        const std::array<uint8_t, 256 * 4>& colours = fillColours(style.fill);
        out.rgba.assign(n * 4, 0);
        const uint8_t* cover = c.fill.data();
        for (size_t i = 0; i < n; ++i) {
            while (i + 8 <= n && emptyEight(cover + i))
                i += 8;
            if (i < n)
                std::memcpy(&out.rgba[i * 4], &colours[size_t(cover[i]) * 4], 4);
        }
        return;
    }
    if (shortcuts && !style.shadow) {
        // Outline and fill: a pixel's colour depends on its two coverages only.
        OutlinedColours& colours = outlinedColours(style.outline, style.fill);
        out.rgba.assign(n * 4, 0);
        const uint8_t* fill = c.fill.data();
        const uint8_t* outline = c.outline.data();
        for (size_t i = 0; i < n; ++i) {
            while (i + 8 <= n && emptyEight(outline + i) && emptyEight(fill + i))
                i += 8;
            if (i < n)
                colours.copy(outline[i], fill[i], &out.rgba[i * 4]);
        }
        return;
    }
    std::vector<float> acc(c.fill.size() * 4, 0.f);
    if (style.shadow)
        composeOver(acc, c.shadow, style.shadowColor);
    if (outlined)
        composeOver(acc, c.outline, style.outline);
    composeOver(acc, c.fill, style.fill);
    out.rgba = toBytes(acc);
}

} // namespace

bool renderText(const std::string& utf8, const TextStyle& style, TextImage& out, std::string& error,
                TextPath path) {
    out = {};
    const int size = std::max(style.pointSize, 1);
    TTF_Font* font = openFont(style.fontPath, size, 0, error);
    if (!font)
        return false;
    if (utf8.empty())
        return true;

    const int o = std::max(style.outlineWidth, 0);
    const bool shortcuts = path == TextPath::SHORTCUTS;
    LineMasks masks;
    if (!maskLines(splitLines(utf8), style, font, size, o, shortcuts, masks, error))
        return false;
    const TextFrame frame = frameText(font, style, masks, o);
    if (frame.widest == 0)
        return true;
    TextCoverage coverage = placeLines(std::move(masks), frame, style.align);
    if (style.shadow)
        castShadow(coverage, frame);
    out.width = frame.width;
    out.height = frame.height;
    colourPixels(coverage, style, shortcuts, out);
    return true;
}

unsigned long wholeLineRenders() {
    return lineRenders;
}

void loadFontLibraryAhead() {
#ifdef VORLASKADE_FONT_LIBRARY
    // Whoever asks for the calls meanwhile waits for this load rather than making another; the
    // thread ends with it.
    try {
        std::thread([] { fontCalls(); }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the first label loads the library itself.
    }
#endif
}

namespace {

template <class T> void appendBytes(std::string& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

std::string cacheKey(const std::string& utf8, const TextStyle& s) {
    std::string key = s.fontPath;
    key.push_back('\0');
    for (int v : {s.pointSize, s.outlineWidth, s.shadowDx, s.shadowDy, s.shadowBlur, int(s.shadow),
                  int(s.align)})
        appendBytes(key, v);
    for (const Color4B& c : {s.fill, s.outline, s.shadowColor})
        for (uint8_t v : {c.r, c.g, c.b, c.a})
            key.push_back(char(v));
    key += utf8;
    return key;
}

} // namespace

bool RenderedTextCache::render(const std::string& utf8, const TextStyle& style, TextImage& out,
                               std::string& error) {
    std::string key = cacheKey(utf8, style);
    if (const TextImage* kept = kept_.find(key)) {
        out = *kept;
        return true;
    }
    ++misses_;
    if (!renderText(utf8, style, out, error))
        return false;
    kept_.keep(std::move(key), out);
    return true;
}

RenderedTextCache& renderedTextCache() {
    // A few hundred labels' worth; never destroyed, like the fonts it renders with.
    static auto* cache = new RenderedTextCache(size_t(2) << 20);
    return *cache;
}

} // namespace engine::detail
