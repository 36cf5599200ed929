#include "desktop/DataFolders.h"

#include "engine/core/FileUtils.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace desktop {

namespace {

constexpr const char* kScratchPrefix = "vorlaskade-headless-";
constexpr const char* kAppFolder = "vorlaskade";
// Made in a scratch folder once its run holds the folder's lock: a folder with it and no lock
// held belongs to a run that died.
constexpr const char* kLockedMark = ".held-by-a-run";
// Older runs made their folders without the mark or the lock: such a folder is taken for a
// leftover only once it is a day old, so a run of an older build is never pulled from under it.
constexpr auto kUnmarkedAge = std::chrono::hours(24);

std::string envValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Opens a folder itself (never a link to one) and takes its lock without waiting.
int lockFolder(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

bool isOurs(const struct stat& st) {
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

// Makes each missing folder of `path`, the new ones private to the user.
bool makeFolders(const fs::path& path, std::string& error) {
    fs::path sofar;
    for (const fs::path& part : path) {
        sofar /= part;
        if (::mkdir(sofar.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot make " + sofar.string() + ": " + std::strerror(errno);
            return false;
        }
    }
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = path.string() + " is not a folder";
        return false;
    }
    if (::access(path.c_str(), W_OK | X_OK) != 0) {
        error = "cannot write to " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool makeMark(const std::string& folder) {
    const int fd = ::open((fs::path(folder) / kLockedMark).c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool isLeftover(const fs::path& folder, const struct stat& st) {
    struct stat mark;
    if (::lstat((folder / kLockedMark).c_str(), &mark) == 0)
        return true; // when its lock can be had
    const auto modified = std::chrono::system_clock::from_time_t(st.st_mtime);
    return std::chrono::system_clock::now() - modified > kUnmarkedAge;
}

} // namespace

std::string scratchBase() {
    const std::string tmp = envValue("TMPDIR");
    return tmp.empty() ? "/tmp" : tmp;
}

void removeStaleScratchFolders(const std::string& base) {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(base, ec)) {
        const std::string name = entry.path().filename().string();
        struct stat st;
        if (name.rfind(kScratchPrefix, 0) != 0 || ::lstat(entry.path().c_str(), &st) != 0 ||
            !isOurs(st))
            continue;
        if (!isLeftover(entry.path(), st))
            continue;
        // Removed while its lock is held, so no run can take it meanwhile.
        const int lock = lockFolder(entry.path());
        if (lock < 0)
            continue;
        std::error_code removeError;
        fs::remove_all(entry.path(), removeError);
        ::close(lock);
    }
}

std::unique_ptr<ScratchFolder> ScratchFolder::create(std::string& error) {
    const std::string base = scratchBase();
    removeStaleScratchFolders(base);
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::string pattern = (fs::path(base) / (std::string(kScratchPrefix) + "XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) {
            error = "cannot make a scratch data folder in " + base +
                    " (TMPDIR): " + std::strerror(errno);
            return nullptr;
        }
        const int lock = lockFolder(pattern);
        if (lock >= 0 && makeMark(pattern))
            return std::unique_ptr<ScratchFolder>(new ScratchFolder(pattern, lock));
        // Where the file system gives no locks the folder goes unmarked: a later run then takes
        // it for a leftover only once it is a day old, as a folder of an older build.
        if (lock < 0 && engine::locksUnsupported(errno))
            return std::unique_ptr<ScratchFolder>(new ScratchFolder(pattern, -1));
        if (lock >= 0)
            ::close(lock);
    }
    error = "cannot make a scratch data folder in " + base + ": others keep removing it";
    return nullptr;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
    if (lock_ >= 0)
        ::close(lock_);
}

std::string userDataFolder(std::string& error) {
    fs::path base;
    if (const std::string xdg = envValue("XDG_DATA_HOME"); fs::path(xdg).is_absolute())
        base = xdg;
    else if (const std::string home = envValue("HOME"); fs::path(home).is_absolute())
        base = fs::path(home) / ".local" / "share";
    if (base.empty()) {
        error = "no data folder: HOME is not set to an absolute path, nor is XDG_DATA_HOME";
        return "";
    }
    const fs::path folder = base / kAppFolder;
    if (!makeFolders(folder, error))
        return "";
    return folder.string();
}

} // namespace desktop
