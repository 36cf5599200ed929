// Start-up to the first front-page frame: each run is a fresh child process, timed from its
// start to the end of its first frame (the game's launch, the front page built and drawn).
//   startup_bench [--runs N] [--gl]     (--gl: an off-screen GL window of 1280 x 720, as a
//                                        player sees it; needs SDL_VIDEODRIVER=offscreen)
#include "desktop/HeadlessMatch.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/render/gl/SdlPlatform.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double oneStartUp(bool gl) {
    const auto t0 = std::chrono::steady_clock::now();
    engine::setLogLevel(engine::LogLevel::ERROR);
    char pattern[] = "/tmp/vorlaskade-bench-XXXXXX";
    desktop::MatchOptions options;
    options.mode = 0;
    options.autoplay = false;
    options.dataDir = mkdtemp(pattern) ? pattern : "/tmp";
    if (gl) {
        options.makePlatform = []() -> std::unique_ptr<engine::Platform> {
            engine::SdlPlatform::Options po;
            po.width = 1280;
            po.height = 720;
            po.hidden = true;
            return engine::SdlPlatform::create(po);
        };
    }
    desktop::HeadlessMatch match(options);
    if (!match.launched())
        return -1;
    engine::App::instance().frame();
    if (gl)
        glFinish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main(int argc, char** argv) {
    int runs = 10;
    bool gl = false;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--runs" && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (flag == "--gl")
            gl = true;
    }
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
        int fds[2];
        if (pipe(fds) != 0)
            return 1;
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            const double t = oneStartUp(gl);
            if (write(fds[1], &t, sizeof t) != sizeof t)
                _exit(1);
            _exit(0);
        }
        close(fds[1]);
        double t = -1;
        if (read(fds[0], &t, sizeof t) != sizeof t)
            t = -1;
        close(fds[0]);
        waitpid(child, nullptr, 0);
        if (t < 0) {
            std::fprintf(stderr, "startup_bench: the game did not start\n");
            return 1;
        }
        ms.push_back(t);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("start-up to the first front-page frame (%s), %d runs: median %.1f ms, min %.1f "
                "ms, max %.1f ms\n",
                gl ? "GL off-screen 1280x720" : "headless", runs, ms[ms.size() / 2], ms.front(),
                ms.back());
    return 0;
}
