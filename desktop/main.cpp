// The desktop entry point: the command line, then the game in a window or headless.
#include "desktop/CommandLine.h"
#include "desktop/Runner.h"
#include "game/app/GameVersion.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A launcher may start us with the standard streams closed: the next files opened (the save's
// temporary, its lock) would then take descriptors 0 to 2, and an error line meant for the
// terminal would be written into the save. They are held open on /dev/null instead.
void keepStandardStreamsOpen() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1)
            continue;
        const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    keepStandardStreamsOpen();
    // Past a file size limit (ulimit -f) a write fails with EFBIG and is reported like any
    // other, instead of the signal killing the game without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    desktop::ParseResult parsed = desktop::parseCommandLine(argc, argv, game::gameVersion());
    if (parsed.exitStatus)
        return *parsed.exitStatus;
    return desktop::run(parsed.options);
}
