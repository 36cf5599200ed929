#include "engine/core/detail/TextRender.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace engine::detail {

namespace {

// Open fonts by (path, size). Never freed: labels come and go all the time and reopening a
// font costs far more than keeping the few the game uses.
TTF_Font* openFont(const std::string& path, int size, std::string& error) {
    static auto* fonts = new std::map<std::pair<std::string, int>, TTF_Font*>();
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = TTF_GetError();
        return nullptr;
    }
    auto key = std::make_pair(path, size);
    if (auto it = fonts->find(key); it != fonts->end())
        return it->second;
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (!font) {
        error = TTF_GetError();
        return nullptr;
    }
    fonts->emplace(key, font);
    return font;
}

// Coverage of one rendered line (alpha of a white blended render).
struct Mask {
    int w = 0, h = 0;
    std::vector<uint8_t> a;
};

Mask renderMask(TTF_Font* font, const std::string& line) {
    Mask m;
    if (line.empty())
        return m;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s)
        return m;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba)
        return m;
    m.w = rgba->w;
    m.h = rgba->h;
    m.a.resize(size_t(m.w) * size_t(m.h));
    SDL_LockSurface(rgba);
    const auto* px = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            m.a[size_t(y) * size_t(m.w) + size_t(x)] =
                px[size_t(y) * size_t(rgba->pitch) + size_t(x) * 4 + 3];
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return m;
}

void blitMax(std::vector<uint8_t>& dst, int dstW, int dstH, const Mask& m, int x0, int y0) {
    for (int y = 0; y < m.h; ++y) {
        int dy = y0 + y;
        if (dy < 0 || dy >= dstH)
            continue;
        for (int x = 0; x < m.w; ++x) {
            int dx = x0 + x;
            if (dx < 0 || dx >= dstW)
                continue;
            uint8_t& d = dst[size_t(dy) * size_t(dstW) + size_t(dx)];
            d = std::max(d, m.a[size_t(y) * size_t(m.w) + size_t(x)]);
        }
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

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        lines.push_back(
            text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos)
            return lines;
        start = nl + 1;
    }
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

} // namespace

bool renderText(const std::string& utf8, const TextStyle& style, TextImage& out,
                std::string& error) {
    out = {};
    TTF_Font* font = openFont(style.fontPath, std::max(style.pointSize, 1), error);
    if (!font)
        return false;
    if (utf8.empty())
        return true;

    const int o = std::max(style.outlineWidth, 0);
    const std::vector<std::string> lines = splitLines(utf8);
    std::vector<Mask> fills, outlines;
    for (const std::string& line : lines)
        fills.push_back(renderMask(font, line));
    if (o > 0) {
        // The outline is a property of the shared font object: set it for this pass only.
        TTF_SetFontOutline(font, o);
        for (const std::string& line : lines)
            outlines.push_back(renderMask(font, line));
        TTF_SetFontOutline(font, 0);
    }

    const int lineSkip = TTF_FontLineSkip(font);
    const int lineHeight = TTF_FontHeight(font);
    int widest = 0;
    for (const Mask& m : fills)
        widest = std::max(widest, m.w);
    if (widest == 0)
        return true;
    const int blockW = widest + 2 * o;
    const int blockH = int(lines.size() - 1) * lineSkip + lineHeight + 2 * o;

    // Image y runs down, the shadow offset's y runs up.
    const int dx = style.shadow ? style.shadowDx : 0;
    const int dy = style.shadow ? -style.shadowDy : 0;
    const int blur = style.shadow ? std::max(style.shadowBlur, 0) : 0;
    const int bx = blur + std::max(0, -dx), by = blur + std::max(0, -dy);
    const int W = blockW + std::abs(dx) + 2 * blur, H = blockH + std::abs(dy) + 2 * blur;

    std::vector<uint8_t> fill(size_t(W) * size_t(H), 0), outline, shadow;
    if (o > 0)
        outline.assign(fill.size(), 0);
    for (size_t i = 0; i < lines.size(); ++i) {
        int free = widest - fills[i].w;
        int ax = style.align == TextAlign::LEFT    ? 0
                 : style.align == TextAlign::RIGHT ? free
                                                   : free / 2;
        int ly = by + int(i) * lineSkip;
        blitMax(fill, W, H, fills[i], bx + ax + o, ly + o);
        if (o > 0)
            blitMax(outline, W, H, outlines[i], bx + ax, ly);
    }
    if (style.shadow) {
        shadow.assign(fill.size(), 0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                int sx = x - dx, sy = y - dy;
                if (sx < 0 || sy < 0 || sx >= W || sy >= H)
                    continue;
                size_t s = size_t(sy) * size_t(W) + size_t(sx);
                shadow[size_t(y) * size_t(W) + size_t(x)] =
                    std::max(fill[s], o > 0 ? outline[s] : uint8_t(0));
            }
        boxBlur(shadow, W, H, blur);
    }

    std::vector<float> acc(size_t(W) * size_t(H) * 4, 0.f);
    if (style.shadow)
        composeOver(acc, shadow, style.shadowColor);
    if (o > 0)
        composeOver(acc, outline, style.outline);
    composeOver(acc, fill, style.fill);

    out.width = W;
    out.height = H;
    // Most of a label is empty: those pixels round to zero without asking.
    out.rgba.assign(acc.size(), 0);
    for (size_t i = 0; i < acc.size(); i += 4) {
        if (acc[i] == 0.f && acc[i + 1] == 0.f && acc[i + 2] == 0.f && acc[i + 3] == 0.f)
            continue;
        for (size_t k = i; k < i + 4; ++k)
            out.rgba[k] = uint8_t(std::lround(std::clamp(acc[k], 0.f, 1.f) * 255.f));
    }
    return true;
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
    if (auto it = byKey_.find(key); it != byKey_.end()) {
        entries_.splice(entries_.begin(), entries_, it->second);
        out = it->second->image;
        return true;
    }
    ++misses_;
    if (!renderText(utf8, style, out, error))
        return false;
    keep(std::move(key), out);
    return true;
}

void RenderedTextCache::keep(std::string key, const TextImage& image) {
    const size_t size = image.rgba.size() + key.size();
    // One huge text must not push out every name and number the game shows.
    if (size > budget_ / 4)
        return;
    while (!entries_.empty() && bytes_ + size > budget_) {
        const Entry& oldest = entries_.back();
        bytes_ -= oldest.image.rgba.size() + oldest.key.size();
        byKey_.erase(oldest.key);
        entries_.pop_back();
    }
    entries_.push_front({std::move(key), image});
    byKey_.emplace(entries_.front().key, entries_.begin());
    bytes_ += size;
}

RenderedTextCache& renderedTextCache() {
    // A few hundred labels' worth; never destroyed, like the fonts it renders with.
    static auto* cache = new RenderedTextCache(size_t(2) << 20);
    return *cache;
}

} // namespace engine::detail
