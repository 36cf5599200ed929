#include "engine/core/FileUtils.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {

namespace {

bool isDirectory(const std::string& dir) {
    std::error_code ec;
    return !dir.empty() && fs::is_directory(dir, ec);
}

bool isRegularFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string absoluteFolder(const std::string& dir) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(dir, ec);
    return ec ? dir : absolute.lexically_normal().string();
}

// A content name that climbs out of the folder it is looked up in ("../x", "a/../../x").
bool hasParentComponent(const std::string& name) {
    for (const fs::path& part : fs::path(name)) {
        if (part == "..") {
            return true;
        }
    }
    return false;
}

bool holdsContent(const fs::path& dir) {
    return isDirectory((dir / "res").string());
}

// Whether `exe` lies inside `folder` (the build folder a test or benchmark binary runs from).
// Both are made canonical: the executable's path comes resolved from /proc.
bool isInside(const fs::path& exe, const fs::path& folder) {
    std::error_code ec;
    const fs::path outer = fs::weakly_canonical(folder, ec);
    if (ec) {
        return false;
    }
    const fs::path rel = fs::weakly_canonical(exe, ec).lexically_relative(outer);
    return !ec && !rel.empty() && *rel.begin() != "..";
}

// Where an install keeps its content, from its binary's folder: ../share/vorlaskade, or for a
// distribution's games ../share/games/vorlaskade (the build's install layout decides).
#ifdef VORLASKADE_CONTENT_FROM_EXE
constexpr const char* kContentFromExe = VORLASKADE_CONTENT_FROM_EXE;
#else
constexpr const char* kContentFromExe = "../share/vorlaskade";
#endif

// An explicit setting wins; then the copy that travels with the executable (a build tree keeps
// res/ beside the binary, an install keeps it in ../share/vorlaskade), so a build never picks up
// an older installed copy; then, for a binary inside the build folder it was compiled in (the
// tests and benchmarks), that build folder; then the compile-time install folder. An installed
// binary never looks in the build folder: that tree may be gone, or be a newer, different game.
FileUtils::ContentRoot resolveRoot(const std::string& chosen) {
    FileUtils::ContentRoot result;
    auto tryFolder = [&result](const std::string& dir) {
        result.looked.push_back(dir);
        if (holdsContent(dir)) {
            result.root = dir;
            result.found = true;
        }
        return result.found;
    };
    if (const char* env = std::getenv("VORLASKADE_RES"); env && *env) {
        tryFolder(absoluteFolder(env));
        result.root = result.looked.back();
        return result;
    }
    if (!chosen.empty()) {
        tryFolder(absoluteFolder(chosen));
        result.root = result.looked.back();
        return result;
    }
    const fs::path exe = FileUtils::executableDir();
    if (!exe.empty()) {
        if (tryFolder(exe.string()) ||
            tryFolder((exe / kContentFromExe).lexically_normal().string())) {
            return result;
        }
    }
#ifdef VORLASKADE_BUILD_RES_ROOT
    if (!exe.empty() && isInside(exe, VORLASKADE_BUILD_RES_ROOT) &&
        tryFolder(VORLASKADE_BUILD_RES_ROOT)) {
        return result;
    }
#endif
#ifdef VORLASKADE_DATA_DIR
    if (tryFolder(VORLASKADE_DATA_DIR)) {
        return result;
    }
#endif
    result.root = exe.string();
    return result;
}

// Closes the descriptor on every exit path.
struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

std::optional<std::string> refuse(std::string& error, int err, std::string why) {
    error = std::move(why);
    errno = err;
    return std::nullopt;
}

} // namespace

void removeCutOutput(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        ::unlink(path.c_str());
    }
}

bool locksUnsupported(int error) {
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS;
}

std::optional<std::string> readRegularFile(const std::string& path, size_t maxBytes,
                                           std::string& error) {
    // Non-blocking, so that opening a FIFO nobody writes to returns at once; fstat then refuses it.
    FdCloser in{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (in.fd < 0) {
        const int err = errno;
        return refuse(error, err, std::strerror(err));
    }
    struct stat st {};
    if (::fstat(in.fd, &st) != 0) {
        const int err = errno;
        return refuse(error, err, std::strerror(err));
    }
    if (S_ISDIR(st.st_mode)) {
        return refuse(error, EISDIR, std::strerror(EISDIR));
    }
    if (!S_ISREG(st.st_mode)) {
        return refuse(error, EINVAL, "not a regular file");
    }
    const std::string tooBig = "larger than " + std::to_string(maxBytes) + " bytes";
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        return refuse(error, EFBIG, tooBig);
    }
    std::string contents;
    contents.reserve(static_cast<size_t>(st.st_size));
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int err = errno;
            return refuse(error, err, std::strerror(err));
        }
        if (n == 0) {
            return contents;
        }
        // The file may grow while it is read: the cap holds for what is read, not for the size.
        if (contents.size() + static_cast<size_t>(n) > maxBytes) {
            return refuse(error, EFBIG, tooBig);
        }
        contents.append(buffer, static_cast<size_t>(n));
    }
}

FileUtils& FileUtils::instance() {
    static FileUtils fileUtils;
    return fileUtils;
}

FileUtils::FileUtils() : content_(resolveRoot("")) {}

void FileUtils::setResourceRoot(const std::string& dir) {
    content_ = resolveRoot(dir);
    found_.clear();
    ++searchGeneration_;
}

void FileUtils::addSearchPath(const std::string& path) {
    paths_.push_back(path);
    found_.clear();
    ++searchGeneration_;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    paths_ = paths;
    found_.clear();
    ++searchGeneration_;
}

std::string FileUtils::executableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::string FileUtils::fullPathForFilename(const std::string& file) const {
    if (auto it = found_.find(file); it != found_.end()) {
        return it->second;
    }
    std::string found = resolve(file);
    if (found.empty()) {
        if (missingSet_.insert(file).second) {
            missing_.push_back(file);
        }
    } else {
        found_.emplace(file, found);
    }
    return found;
}

std::string FileUtils::resolve(const std::string& file) const {
    if (file.empty()) {
        return {};
    }
    const fs::path name(file);
    if (name.is_absolute()) {
        return isRegularFile(name) ? file : std::string();
    }
    if (hasParentComponent(file)) {
        logTagged(LogLevel::ERROR, "files", "refusing content name outside the resource root: %s",
                  file.c_str());
        return {};
    }
    static const std::vector<std::string> rootOnly{""};
    for (const std::string& path : paths_.empty() ? rootOnly : paths_) {
        // An absolute search path replaces the root (path's operator/ semantics).
        const fs::path candidate = fs::path(content_.root) / path / name;
        if (isRegularFile(candidate)) {
            return candidate.lexically_normal().string();
        }
    }
    return {};
}

std::vector<std::string> FileUtils::foundLookups() const {
    std::vector<std::string> names;
    names.reserve(found_.size());
    for (const auto& [name, path] : found_) {
        names.push_back(name);
    }
    return names;
}

bool FileUtils::isFileExist(const std::string& file) const {
    if (found_.count(file))
        return true;
    // Kept when found: a probe is mostly followed by the lookup itself (the first page's
    // pictures, probed and resolved before the window opens).
    std::string found = resolve(file);
    if (found.empty())
        return false;
    found_.emplace(file, std::move(found));
    return true;
}

std::optional<std::string> FileUtils::getContents(const std::string& file) const {
    const std::string path = fullPathForFilename(file);
    if (path.empty()) {
        return std::nullopt;
    }
    std::string error;
    std::optional<std::string> contents = readRegularFile(path, kMaxContentBytes, error);
    if (!contents) {
        logTagged(LogLevel::ERROR, "files", "cannot read %s: %s", path.c_str(), error.c_str());
    }
    return contents;
}

void FileUtils::setWritablePath(const std::string& dir) {
    writable_ = dir;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        logTagged(LogLevel::ERROR, "files", "cannot create the writable folder %s: %s", dir.c_str(),
                  ec.message().c_str());
    }
}

} // namespace engine
