// Resident memory over a long run of the real GL path: the seeded autoplay game on an off-screen
// GL window of 960 x 640, frames as fast as they go (each one updated, drawn and presented like
// the desktop shell's), resident memory read at frame --from and at the end. Fails (exit 1)
// when it grew by --limit-mib or more in between. --gl 0 runs the same frames without GL (the
// floor: what the game itself holds).
//   SDL_VIDEODRIVER=offscreen gl_memory_soak [--frames 108000] [--from 9000] [--limit-mib 4]
//                                            [--every 9000] [--seed 1] [--gl 1]
#include "bench/BenchSupport.h"
#include "desktop/HeadlessMatch.h"

#include "engine/core/Log.h"
#include "engine/render/gl/SdlPlatform.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

double residentMiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char** argv) {
    unsigned seed = 1;
    unsigned long frames = 108000, from = 9000, every = 9000;
    double limit = 4.0;
    bool gl = true;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const char* value = argv[i + 1];
        if (flag == "--seed")
            seed = unsigned(std::strtoul(value, nullptr, 10));
        else if (flag == "--frames")
            frames = std::strtoul(value, nullptr, 10);
        else if (flag == "--from")
            from = std::strtoul(value, nullptr, 10);
        else if (flag == "--every")
            every = std::strtoul(value, nullptr, 10);
        else if (flag == "--limit-mib")
            limit = std::strtod(value, nullptr);
        else if (flag == "--gl")
            gl = std::atoi(value) != 0;
    }
    if (from >= frames) {
        std::fprintf(stderr, "gl_memory_soak: --from must be before --frames\n");
        return 2;
    }
    engine::setLogLevel(engine::LogLevel::ERROR);
    const bench::DataFolder data;
    desktop::MatchOptions options = bench::seededMatch(seed, data);
    if (gl) {
        options.makePlatform = []() -> std::unique_ptr<engine::Platform> {
            engine::SdlPlatform::Options po;
            po.width = 960;
            po.height = 640;
            po.hidden = true;
            return engine::SdlPlatform::create(po);
        };
    }
    double atFrom = 0, last = 0;
    {
        desktop::HeadlessMatch match(options);
        if (!match.launched()) {
            std::fprintf(stderr, "gl_memory_soak: the game did not start%s\n",
                         gl ? " (no GL context? set SDL_VIDEODRIVER=offscreen)" : "");
            return 2;
        }
        std::printf("%s, seed %u, load %.1f\n", gl ? "GL off-screen 960x640" : "no GL", seed,
                    bench::loadAverage());
        for (unsigned long f = 1; f <= frames; ++f) {
            match.frame();
            if (f == from)
                atFrom = residentMiB();
            if ((every > 0 && f % every == 0) || f == frames) {
                last = residentMiB();
                std::printf("frame %6lu: resident %.1f MiB\n", f, last);
                std::fflush(stdout);
            }
        }
    }
    std::string rm = "rm -rf " + options.dataDir;
    if (std::system(rm.c_str()) != 0)
        std::fprintf(stderr, "gl_memory_soak: could not remove %s\n", options.dataDir.c_str());
    const double growth = last - atFrom;
    std::printf("growth from frame %lu to %lu: %.2f MiB (limit %.1f MiB), load %.1f\n", from,
                frames, growth, limit, bench::loadAverage());
    if (growth >= limit) {
        std::printf("FAILED: resident memory grows\n");
        return 1;
    }
    return 0;
}
