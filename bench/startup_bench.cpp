// Start-up to the first front-page frame: each run is a fresh process, timed from just before it
// is started to the moment its first frame was presented and finished. The child runs the desktop
// shell exactly as a player starts it (its command line, the data folder, the sound device, the
// gamepads, the window, the game's launch and first frame), with a data folder of its own.
//   startup_bench [--runs N] [--gl [--driver-ahead-floor]]
//     --gl: a GL window of 1280 x 720, as a player sees it, on the display SDL_VIDEODRIVER names
//     (offscreen, or x11 under Xvfb). Without it the shell's headless runner starts instead.
// With --gl the runs alternate with startup_floor (next to this program): a bare SDL2 + GLES2
// program opening the same kind of window and context and showing one cleared frame. The
// median of the paired ratios game / floor is what the game's start-up costs over it. The game
// loads its GL driver while SDL connects to the display, which the floor does one after the
// other; --driver-ahead-floor adds a third member, the floor loading its driver ahead the same
// way, and its paired ratio: what the game's own work adds beyond that overlap.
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
    bool gl = false, child = false, aheadFloor = false;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (flag == "--gl")
            gl = true;
        else if (flag == "--child")
            child = true;
        else if (flag == "--driver-ahead-floor")
            aheadFloor = true;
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
    const std::vector<std::string> floorAhead{dir + "/startup_floor", "--driver-ahead"};
    aheadFloor = aheadFloor && gl;
    const double loadBefore = bench::loadAverage();
    // One member's times: the game, the floor, the floor loading its driver ahead.
    struct Member {
        const char* name;
        const std::vector<std::string>* command;
        std::vector<double> ms;
    };
    std::vector<Member> members{{"the game", &game, {}}};
    if (gl)
        members.push_back({"startup_floor", &floor, {}});
    if (aheadFloor)
        members.push_back({"startup_floor --driver-ahead", &floorAhead, {}});
    for (int r = 0; r < runs; ++r) {
        // Rotate which goes first, so none always meets a warmer machine.
        for (size_t i = 0; i < members.size(); ++i) {
            Member& m = members[(size_t(r) + i) % members.size()];
            const double ms = timeProcess(*m.command);
            if (ms < 0) {
                std::fprintf(stderr, "startup_bench: %s did not start\n", m.name);
                return 1;
            }
            m.ms.push_back(ms);
        }
    }
    const std::vector<double>& gameMs = members[0].ms;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    std::printf(
        "start-up to the first front-page frame (%s), %d runs, load %.1f -> %.1f: median "
        "%.1f ms, min %.1f ms, max %.1f ms\n",
        gl ? (std::string("GL 1280x720 on ") + (driver ? driver : "SDL's default driver")).c_str()
           : "headless",
        runs, loadBefore, bench::loadAverage(), median(gameMs),
        *std::min_element(gameMs.begin(), gameMs.end()),
        *std::max_element(gameMs.begin(), gameMs.end()));
    // Game over each floor, run by run.
    auto ratios = [&gameMs](const std::vector<double>& floorMs) {
        std::vector<double> r;
        for (size_t i = 0; i < gameMs.size(); ++i)
            r.push_back(gameMs[i] / floorMs[i]);
        return r;
    };
    if (gl) {
        const std::vector<double> r = ratios(members[1].ms);
        std::printf("bare SDL2 + GLES2 program, one cleared frame: median %.1f ms\n"
                    "paired ratio game/floor: median %.2f [%.2f..%.2f]\n",
                    median(members[1].ms), median(r), *std::min_element(r.begin(), r.end()),
                    *std::max_element(r.begin(), r.end()));
    }
    if (aheadFloor) {
        const std::vector<double> r = ratios(members[2].ms);
        std::printf("the bare program loading its GL driver while SDL connects to the display: "
                    "median "
                    "%.1f ms\n"
                    "game/that floor (what the game's own work adds): median %.2f [%.2f..%.2f]\n",
                    median(members[2].ms), median(r), *std::min_element(r.begin(), r.end()),
                    *std::max_element(r.begin(), r.end()));
    }
    return 0;
}
