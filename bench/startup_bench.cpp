// Start-up to the first front-page frame: each run is a fresh process, timed from just before it
// is started to the moment its first frame was presented and finished. The child runs the desktop
// shell exactly as a player starts it (its command line, the data folder, the sound device, the
// gamepads, the window, the game's launch and first frame), with a data folder of its own.
//   startup_bench [--runs N] [--gl]   (--gl: an off-screen GL window of 1280 x 720, as a player
//                                      sees it; needs SDL_VIDEODRIVER=offscreen. Without it the
//                                      shell's headless runner starts instead.)
// With --gl the runs alternate with startup_floor (next to this program): a bare SDL2 + GLES2
// program opening the same kind of window and context and showing one cleared frame. The
// median of the paired ratios game / floor is what the game's own start-up adds.
#include "bench/BenchSupport.h"
#include "desktop/CommandLine.h"
#include "desktop/Runner.h"
#include "game/app/GameVersion.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The child's side: the player's start-up through the desktop shell, then the time its first
// frame was finished. The window size is the floor's.
int startUpOnce(bool gl) {
    const bench::DataFolder data;
    if (data.path().empty())
        return 1;
    std::vector<std::string> args{"vorlaskade", "--size", "1280x720", "--data-dir", data.path()};
    if (!gl)
        args.push_back("--headless");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    const desktop::ParseResult parsed =
        desktop::parseCommandLine(int(argv.size()), argv.data(), game::gameVersion());
    if (parsed.exitStatus)
        return 1;
    const std::string dataDir = data.path();
    return desktop::run(parsed.options, [gl, dataDir] {
        if (gl)
            glFinish();
        std::printf("finished %.3f\n", nowMs());
        std::fflush(stdout);
        // _exit skips the game's teardown, as a player's wait ends with the frame; the folder
        // goes by hand.
        std::error_code failed;
        std::filesystem::remove_all(dataDir, failed);
        _exit(failed ? 1 : 0);
    });
}

// Runs a program and returns the milliseconds from just before it started to the "finished"
// stamp it printed; negative when it failed.
double timeProcess(std::vector<std::string> args) {
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const double t0 = nowMs();
    pid_t child = 0;
    const int rc = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string out;
    char buf[256];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    if (rc == 0)
        waitpid(child, &status, 0);
    double finished = 0;
    if (rc != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(out.c_str(), "finished %lf", &finished) != 1)
        return -1;
    return finished - t0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    int runs = 10;
    bool gl = false, child = false;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (flag == "--gl")
            gl = true;
        else if (flag == "--child")
            child = true;
    }
    // A player's machine plays sound; here the device is SDL's silent one unless one is named.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (child)
        return startUpOnce(gl);

    std::string self = argv[0];
    const std::string dir =
        self.find('/') == std::string::npos ? "." : self.substr(0, self.rfind('/'));
    std::vector<std::string> game{self, "--child"};
    if (gl)
        game.push_back("--gl");
    const std::vector<std::string> floor{dir + "/startup_floor"};
    const double loadBefore = bench::loadAverage();
    std::vector<double> gameMs, floorMs, ratios;
    for (int r = 0; r < runs; ++r) {
        double g = 0, f = 0;
        // Alternate which goes first, so neither always meets a warmer machine.
        if (r % 2 == 0 || !gl) {
            g = timeProcess(game);
            f = gl ? timeProcess(floor) : 1;
        } else {
            f = timeProcess(floor);
            g = timeProcess(game);
        }
        if (g < 0 || f < 0) {
            std::fprintf(stderr, "startup_bench: %s did not start\n",
                         g < 0 ? "the game" : "startup_floor");
            return 1;
        }
        gameMs.push_back(g);
        if (gl) {
            floorMs.push_back(f);
            ratios.push_back(g / f);
        }
    }
    std::printf("start-up to the first front-page frame (%s), %d runs, load %.1f -> %.1f: median "
                "%.1f ms, min %.1f ms, max %.1f ms\n",
                gl ? "GL off-screen 1280x720" : "headless", runs, loadBefore, bench::loadAverage(),
                median(gameMs), *std::min_element(gameMs.begin(), gameMs.end()),
                *std::max_element(gameMs.begin(), gameMs.end()));
    if (gl)
        std::printf("bare SDL2 + GLES2 program, one cleared frame: median %.1f ms\n"
                    "paired ratio game/floor: median %.2f [%.2f..%.2f]\n",
                    median(floorMs), median(ratios),
                    *std::min_element(ratios.begin(), ratios.end()),
                    *std::max_element(ratios.begin(), ratios.end()));
    return 0;
}
