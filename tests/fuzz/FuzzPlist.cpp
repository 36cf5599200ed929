// Property-list sprite sheets from any bytes: parsing and adding the frames never crashes, and a
// sheet never adds more frames than it has entries.
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Sprite.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::setLogLevel(engine::LogLevel::ERROR);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto& cache = engine::SpriteFrameCache::instance();
    cache.addSpriteFramesWithData(text, "fuzz_sheet.png");
    // Every frame entry is a <key> element, so the count of "<key>" bounds the frames.
    size_t keys = 0;
    for (size_t at = text.find("<key>"); at != std::string::npos; at = text.find("<key>", at + 1))
        ++keys;
    if (cache.frameCount() > keys)
        std::abort();
    cache.removeAll();
    engine::FileUtils::instance().clearMissingLookups();
    return 0;
}
