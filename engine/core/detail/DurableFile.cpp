#include "engine/core/detail/DurableFile.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/file.h>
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

Replaced fail(const char* step, const std::string& temp, std::string& problem) {
    const int err = errno;
    problem = std::string(step) + ": " + std::strerror(err);
    if (!temp.empty()) {
        ::unlink(temp.c_str());
    }
    errno = err;
    return Replaced::FAILED;
}

// A save replaces the file but keeps who may read it: a save its owner made private stays so.
bool keepPermissions(int fd, const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return true; // a first save: the new file's mode follows the umask
    }
    return ::fchmod(fd, st.st_mode & 07777) == 0;
}

// Noted once per run (the store's hold has told the player's log already): saving goes on
// without the locks, which only guard against other writers.
void sayLocksUnsupported(const std::string& name, int err) {
    static bool said = false;
    if (said) {
        return;
    }
    said = true;
    logTagged(LogLevel::DEBUG, kTag,
              "the file system of %s gives no file locks (%s); saving without them", name.c_str(),
              std::strerror(err));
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

std::string randomLetters(size_t count) {
    // Not the C library's generator: the game's random numbers must stay untouched by saving.
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::random_device device;
    std::string letters;
    for (size_t i = 0; i < count; ++i) {
        letters += kLetters[device() % (sizeof kLetters - 1)];
    }
    return letters;
}

bool allDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Removes a leftover no writer holds: new writers keep theirs locked; older versions named theirs
// "<path>.tmp-<pid>" without a lock, so those also need their process gone. The file goes while
// its lock is held, so a writer that just made it sees it unlinked and picks another name.
void removeIfStale(const fs::path& file, const std::string& suffix) {
    if (allDigits(suffix) && (suffix.size() > 9 || !processIsGone(pid_t(std::stol(suffix))))) {
        return;
    }
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat st;
    if (fd.get() >= 0 && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) &&
        lockIsFree(fd.get())) {
        ::unlink(file.c_str());
    }
}

} // namespace

int createLockedUnique(const std::string& prefix, int flags, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix + randomLetters(6);
        // O_EXCL with O_CREAT refuses any existing name, a symbolic link included.
        const int fd =
            ::open(name.c_str(), flags | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return -1;
        }
        // A cleaner may have taken the new file for a dead writer's before the lock was ours.
        struct stat st {};
        st.st_nlink = 1;
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (!locked && locksUnsupported(errno)) {
            // Nobody can lock here, a cleaner neither: the file is ours without a lock.
            sayLocksUnsupported(name, errno);
            return fd;
        }
        if (locked && ::fstat(fd, &st) == 0 && st.st_nlink > 0) {
            return fd;
        }
        if (st.st_nlink > 0) {
            ::unlink(name.c_str());
        }
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

bool lockIsFree(int fd) {
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

Replaced replaceFileDurably(const std::string& path, const std::string& contents,
                            std::string& problem) {
    std::string temp;
    Fd out(createLockedUnique(path + ".tmp-", O_WRONLY, temp));
    if (out.get() < 0) {
        return fail("create temporary", "", problem);
    }
    if (!keepPermissions(out.get(), path)) {
        return fail("keep permissions", temp, problem);
    }
    if (!writeAll(out.get(), contents)) {
        return fail("write", temp, problem);
    }
    if (::fsync(out.get()) != 0) {
        return fail("fsync", temp, problem);
    }
    // The lock lives as long as any descriptor of the file: it must outlast the checked close
    // below until the rename, or a cleaner could take the temporary for a dead writer's.
    const Fd lock(::dup(out.get()));
    if (!out.close()) {
        return fail("close", temp, problem);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        return fail("rename", temp, problem);
    }
    if (!syncFolder(folderOf(path))) {
        problem = std::string("fsync folder: ") + std::strerror(errno);
        return Replaced::NOT_SYNCED;
    }
    return Replaced::DURABLY;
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
        if (name.compare(0, prefix.size(), prefix) != 0 || name.size() == prefix.size()) {
            continue;
        }
        removeIfStale(entry.path(), name.substr(prefix.size()));
    }
}

} // namespace engine::detail
