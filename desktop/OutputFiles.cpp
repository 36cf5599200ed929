/*
 * Guards a run's output paths before play and writes text outputs whole or reports failure. The
 * start-up checks first compare the paths with each other and with the saved state, then probe
 * each one by opening it. Both go through every output instead of stopping at the first problem,
 * so one start shows all complaints. Failures travel as one "path: reason" line built from errno,
 * which is why errno is read before another call can change it.
 */
#include "desktop/OutputFiles.h"

#include "engine/core/FileUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace desktop {

namespace {

std::string reason(const std::string& path, int err) {
    return path + ": " + std::strerror(err);
}

// An empty path means the output was not asked for, so it passes.
bool checkOne(const char* what, const std::string& path) {
    std::string error;
    if (path.empty() || canWriteOutput(path, error))
        return true;
    std::fprintf(stderr, "vorlaskade: cannot write the %s %s\n", what, error.c_str());
    return false;
}

// Two names for one regular file: the same file already there, or the same path once resolved.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    const bool aThere = ::stat(a.c_str(), &sa) == 0, bThere = ::stat(b.c_str(), &sb) == 0;
    if ((aThere && !S_ISREG(sa.st_mode)) || (bThere && !S_ISREG(sb.st_mode)))
        return false;
    // stat follows links, so a symlink or hard link to the other file has the same device and
    // inode and counts as the same.
    if (aThere && bThere)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // With at least one file missing there is no inode pair to compare, so the paths are:
    // "/tmp/x/../a.json" and "/tmp/a.json" both resolve to "/tmp/a.json". A path that cannot be
    // resolved counts as different.
    std::error_code ea, eb;
    const std::filesystem::path ca = std::filesystem::weakly_canonical(a, ea);
    const std::filesystem::path cb = std::filesystem::weakly_canonical(b, eb);
    return !ea && !eb && ca == cb;
}

struct Output {
    std::string flag;
    std::string path;
};

std::vector<Output> outputsOf(const Options& o) {
    std::vector<Output> outputs;
    if (!o.summaryJson.empty())
        outputs.push_back({"--summary-json", o.summaryJson});
    if (!o.recordFile.empty())
        outputs.push_back({"--record", o.recordFile});
    for (const ScreenshotRequest& shot : o.screenshots)
        outputs.push_back({"--screenshot", shot.file});
    return outputs;
}

} // namespace

bool outputsApart(const Options& o, const std::string& dataDir) {
    const std::vector<Output> outputs = outputsOf(o);
    std::vector<std::string> saved;
    if (!dataDir.empty())
        for (const char* name : {"settings.xml", "settings.xml.lock"})
            saved.push_back((std::filesystem::path(dataDir) / name).string());
    bool apart = true;
    for (size_t i = 0; i < outputs.size(); ++i) {
        // Starting at i + 1 meets each pair once and never compares an output with itself: three
        // outputs give 0-1, 0-2 and 1-2.
        for (size_t j = i + 1; j < outputs.size(); ++j) {
            if (sameFile(outputs[i].path, outputs[j].path)) {
                std::fprintf(stderr, "vorlaskade: %s and %s name the same file %s (see --help)\n",
                             outputs[i].flag.c_str(), outputs[j].flag.c_str(),
                             outputs[j].path.c_str());
                apart = false;
            }
        }
        for (const std::string& file : saved) {
            if (sameFile(outputs[i].path, file)) {
                std::fprintf(stderr,
                             "vorlaskade: %s %s would write over the saved state %s (see --help)\n",
                             outputs[i].flag.c_str(), outputs[i].path.c_str(), file.c_str());
                apart = false;
            }
        }
    }
    return apart;
}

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
    // O_EXCL makes the open succeed only if this call created the file, so the unlink below cannot
    // remove one that appeared since the stat. A missing folder also ends up here and fails with
    // its own reason.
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
    // The check stands left of && so that it runs, and prints, even after an earlier one failed.
    ok = checkOne("recording", o.recordFile) && ok;
    for (const ScreenshotRequest& shot : o.screenshots)
        ok = checkOne("screenshot", shot.file) && ok;
    return ok;
}

bool writeOutputFile(const std::string& path, const std::string& text, std::string& error) {
    // "wb" empties an existing file at once, so its old text is gone even if the write then fails.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = reason(path, errno);
        return false;
    }
    const bool written =
        std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
    // Kept now because fclose may overwrite errno.
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        // If the write went through, the failure came from fclose and errno is still its own. The
        // message is built before the removal, which could change errno.
        error = reason(path, written ? errno : writeError);
        engine::removeCutOutput(path);
        return false;
    }
    return true;
}

} // namespace desktop
