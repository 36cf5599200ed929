// The settings file from any bytes: parsing never crashes, a refused file leaves nothing behind,
// and whatever parses survives a save and a second read unchanged.
#include "engine/core/Settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> values{{"left", "over"}};
    if (!engine::Settings::parse(text, values)) {
        if (!values.empty())
            std::abort();
        return 0;
    }
    std::map<std::string, std::string> again;
    if (!engine::Settings::parse(engine::Settings::serialise(values), again) || again != values)
        std::abort();
    return 0;
}
