#include "engine/core/detail/DurableFile.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine::detail {

namespace {

const char* kTag = "settings";

std::string folderOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// Closes the descriptor on every exit path.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now, reporting the result (a late write error can surface here).
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool writeAll(int fd, const std::string& contents) {
    size_t done = 0;
    while (done < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool fail(const std::string& file, const char* step, const std::string& temp) {
    const int err = errno;
    logTagged(LogLevel::ERROR, kTag, "cannot save %s (%s): %s", file.c_str(), step,
              std::strerror(err));
    if (!temp.empty()) {
        ::unlink(temp.c_str());
    }
    errno = err;
    return false;
}

bool syncFolder(const std::string& folder) {
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) {
        return false;
    }
    // Some file systems cannot sync a folder (EINVAL); the rename is then as durable as it gets.
    return ::fsync(dir.get()) == 0 || errno == EINVAL;
}

bool processIsGone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

bool replaceFileDurably(const std::string& path, const std::string& contents) {
    const std::string temp = path + ".tmp-" + std::to_string(::getpid());
    Fd out(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (out.get() < 0) {
        return fail(path, "create temporary", "");
    }
    if (!writeAll(out.get(), contents)) {
        return fail(path, "write", temp);
    }
    if (::fsync(out.get()) != 0) {
        return fail(path, "fsync", temp);
    }
    if (!out.close()) {
        return fail(path, "close", temp);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        return fail(path, "rename", temp);
    }
    if (!syncFolder(folderOf(path))) {
        // The new file is in place but may not survive a power cut yet.
        return fail(path, "fsync folder", "");
    }
    return true;
}

std::string setAsideDamaged(const std::string& path) {
    for (unsigned n = 1; n < 100000; ++n) {
        const std::string aside = path + ".damaged-" + std::to_string(n);
        struct stat st;
        if (::lstat(aside.c_str(), &st) == 0) {
            continue;
        }
        // Hard link then unlink: unlike rename, link never replaces an existing file, so an
        // earlier damaged copy that appeared meanwhile is never lost.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            ::unlink(path.c_str());
            return aside;
        }
        if (errno == EEXIST) {
            continue;
        }
        // File systems without hard links: fall back to a plain rename.
        if (::rename(path.c_str(), aside.c_str()) == 0) {
            return aside;
        }
        return {};
    }
    return {};
}

void removeStaleTemporaries(const std::string& path) {
    const fs::path file(path);
    const std::string prefix = file.filename().string() + ".tmp-";
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folderOf(path), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        const std::string digits = name.substr(prefix.size());
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos ||
            digits.size() > 9) {
            continue;
        }
        const pid_t pid = static_cast<pid_t>(std::stol(digits));
        if (pid != ::getpid() && processIsGone(pid)) {
            std::error_code removeError;
            fs::remove(entry.path(), removeError);
        }
    }
}

std::optional<std::string> readWholeFile(const std::string& path) {
    Fd in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) {
        return std::nullopt;
    }
    std::string contents;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (n == 0) {
            return contents;
        }
        contents.append(buffer, static_cast<size_t>(n));
    }
}

} // namespace engine::detail
