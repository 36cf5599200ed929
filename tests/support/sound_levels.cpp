// Levels of a raw sound capture (SDL's disk driver output: interleaved 44.1 kHz stereo), for the
// whole-match sound benchmark (bench/sound_headroom.sh): clipped samples, peak, loudness and the
// loudest 100 ms.
//   sound_levels FILE [f32|s16]     (f32, the game's mix format, by default)
// Exits 1 when any sample clipped, 2 when the file cannot be read.
#include "tests/support/SoundLevels.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<float> readCapture(const std::string& bytes, bool s16) {
    const size_t width = s16 ? sizeof(int16_t) : sizeof(float);
    std::vector<float> mix(bytes.size() / width);
    for (size_t i = 0; i < mix.size(); ++i) {
        if (s16) {
            int16_t v;
            std::memcpy(&v, bytes.data() + i * width, width);
            // 16-bit full scale is either end: 32767 up, -32768 down.
            mix[i] = v >= 32767 ? 1.f : float(v) / 32768.f;
        } else {
            std::memcpy(&mix[i], bytes.data() + i * width, width);
        }
    }
    return mix;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || (argc > 2 && std::strcmp(argv[2], "f32") && std::strcmp(argv[2], "s16"))) {
        std::fprintf(stderr, "usage: sound_levels FILE [f32|s16]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "sound_levels: cannot read %s\n", argv[1]);
        return 2;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool s16 = argc > 2 && std::strcmp(argv[2], "s16") == 0;
    const auto levels = testsupport::measureSound(readCapture(bytes, s16));
    using testsupport::SoundLevels;
    std::printf("sound: samples=%zu seconds=%.1f clipped=%zu peak_dbfs=%.2f rms_dbfs=%.2f "
                "loudest_100ms_dbfs=%.2f\n",
                levels.samples, double(levels.samples) / (2 * 44100.0), levels.clipped,
                SoundLevels::dbfs(levels.peak), SoundLevels::dbfs(levels.rms),
                SoundLevels::dbfs(levels.loudestWindowRms));
    return levels.clipped == 0 ? 0 : 1;
}
