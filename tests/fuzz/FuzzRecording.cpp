// Recordings from any bytes: parsing never crashes, a refusal always says why, and a recording
// that parses is written out (the text a recording's file holds) and reads back the same.
#include "shell/TouchFeed.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto recording = shell::parseRecording(text, "0.1.0", error);
    if (!recording) {
        if (error.empty())
            std::abort();
        return 0;
    }
    std::string again;
    const auto back = shell::parseRecording(shell::formatRecording(*recording), "0.1.0", again);
    if (!back || back->seed != recording->seed || back->mode != recording->mode ||
        back->frames != recording->frames || back->events != recording->events ||
        back->checkpoints != recording->checkpoints)
        std::abort();
    return 0;
}
