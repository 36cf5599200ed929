// The manifest's vocabulary: every file the generator writes is one Asset.
#pragma once

#include <cairo.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace assetgen {

// Paints a picture of w x h points with (0, 0) at the top left of the image.
using Painter = std::function<void(cairo_t* cr, double w, double h)>;
// Mono samples in [-1, 1] at kSampleRate.
using Synth = std::function<std::vector<float>()>;
constexpr int kSampleRate = 44100;

struct SheetFrame {
    std::string name;
    int w = 0, h = 0;
    Painter paint;
    int x = 0, y = 0; // placement in the texture, filled by layoutSheet
};

// A sprite sheet: untrimmed, unrotated frames packed row by row.
struct Sheet {
    std::string textureName; // as written in the property list
    std::vector<SheetFrame> frames;
    int width = 0, height = 0;
};
// Packs the frames into rows no wider than maxWidth, with a 2-point gutter.
void layoutSheet(Sheet& sheet, int maxWidth);
std::string sheetPlist(const Sheet& sheet);

enum class Kind { Image, SheetTexture, SheetPlist, Sound, Font };

struct Asset {
    std::string path;     // relative to res/
    std::string gameName; // the name the game asks for
    int width = 0, height = 0;
    std::string role;
    Kind kind = Kind::Image;
    Painter paint;
    std::shared_ptr<const Sheet> sheet;
    Synth synth;
    std::string sourceFile; // for Kind::Font
    double cost = 1;        // rough work estimate; big jobs start first
};

// The full list of files the game names, in manifest order.
std::vector<Asset> buildManifest();
// Where the caption font and font/font.ttf come from.
std::string dejavuSansBoldPath();

} // namespace assetgen
