// What the game's benchmarks share: their numeric flags, a data folder of their own that goes
// when the run ends, and the off-screen 1280 x 720 window a player's screen stands in for.
#pragma once

#include "desktop/HeadlessMatch.h"
#include "engine/core/Platform.h"
#include "engine/render/gl/SdlPlatform.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace bench {

// The number after `flag` on the command line ("--frames 900"), or `fallback` without one.
inline unsigned long flagValue(int argc, char** argv, const std::string& flag,
                               unsigned long fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == flag)
            return std::strtoul(argv[i + 1], nullptr, 10);
    }
    return fallback;
}

// "--size WxH" from the command line into width and height (left as they are without the flag);
// false when the flag's value is not two positive numbers.
inline bool sizeFlag(int argc, char** argv, int& width, int& height) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) != "--size")
            continue;
        int w = 0, h = 0;
        char x = 0;
        if (std::sscanf(argv[i + 1], "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') ||
            w <= 0 || h <= 0)
            return false;
        width = w;
        height = h;
    }
    return true;
}

// A fresh saved state for one benchmark run: every run starts from the same first-run state, and
// the player's own save is never touched.
class DataFolder {
public:
    DataFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vorlaskade-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~DataFolder() {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    // Empty when no folder could be made.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A match of `seed` on the fresh saved state of `data` (which must outlive the match); the
// caller adds the platform and what else its figures need.
inline desktop::MatchOptions seededMatch(unsigned seed, const DataFolder& data) {
    desktop::MatchOptions options;
    options.seed = seed;
    options.dataDir = data.path();
    return options;
}

// The machine's one-minute load, printed beside every paired figure: a shared machine drifts.
inline double loadAverage() {
    double load = 0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = 0;
        std::fclose(f);
    }
    return load;
}

// A hidden window of `width` x `height` with its GL context; null without a display (set
// SDL_VIDEODRIVER=offscreen).
inline std::unique_ptr<engine::Platform> offscreenWindowOfSize(int width, int height) {
    engine::SdlPlatform::Options po;
    po.width = width;
    po.height = height;
    po.hidden = true;
    return engine::SdlPlatform::create(po);
}

// The 1280 x 720 window a player's screen stands in for.
inline std::unique_ptr<engine::Platform> offscreenWindow() {
    return offscreenWindowOfSize(1280, 720);
}

} // namespace bench
