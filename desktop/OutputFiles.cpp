/*
 * Tries each output path before a run and writes whole text files after it, turning errno values
 * into one-line messages that name the path.
 */
#include "desktop/OutputFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace desktop {

namespace {

std::string reason(const std::string& path, int err) {
    return path + ": " + std::strerror(err);
}

bool checkOne(const char* what, const std::string& path) {
    std::string error;
    // An empty path means that this output was not asked for, so it passes.
    if (path.empty() || canWriteOutput(path, error))
        return true;
    std::fprintf(stderr, "vorlaskade: cannot write the %s %s\n", what, error.c_str());
    return false;
}

} // namespace

bool canWriteOutput(const std::string& path, std::string& error) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            error = reason(path, EISDIR);
            return false;
        }
        // O_NONBLOCK: a FIFO with no reader must not stop the start-up.
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            error = reason(path, errno);
            return false;
        }
        ::close(fd);
        return true;
    }
    // O_EXCL fails if something has turned up at the path since stat(), so the unlink below only
    // follows a creation by this call.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = reason(path, errno);
        return false;
    }
    ::close(fd);
    ::unlink(path.c_str());
    return true;
}

bool checkOutputs(const Options& o) {
    bool ok = checkOne("summary", o.summaryJson);
    // checkOne() stands left of && so that it runs, and complains, even after an earlier failure.
    ok = checkOne("recording", o.recordFile) && ok;
    for (const ScreenshotRequest& shot : o.screenshots)
        ok = checkOne("screenshot", shot.file) && ok;
    return ok;
}

bool writeOutputFile(const std::string& path, const std::string& text, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = reason(path, errno);
        return false;
    }
    // The flush brings out errors of buffered data while errno still belongs to the write.
    const bool written =
        std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
    // fclose() may change errno, so the write's value is kept first.
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = reason(path, written ? errno : writeError);
        return false;
    }
    return true;
}

} // namespace desktop
