#include "engine/core/FileUtils.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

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
            tryFolder((exe / ".." / "share" / "vorlaskade").lexically_normal().string())) {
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

} // namespace

FileUtils& FileUtils::instance() {
    static FileUtils fileUtils;
    return fileUtils;
}

FileUtils::FileUtils() : content_(resolveRoot("")) {}

void FileUtils::setResourceRoot(const std::string& dir) {
    content_ = resolveRoot(dir);
    found_.clear();
}

void FileUtils::addSearchPath(const std::string& path) {
    paths_.push_back(path);
    found_.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    paths_ = paths;
    found_.clear();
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
    return !resolve(file).empty();
}

std::optional<std::string> FileUtils::getContents(const std::string& file) const {
    const std::string path = fullPathForFilename(file);
    if (path.empty()) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        logTagged(LogLevel::ERROR, "files", "cannot read %s: %s", path.c_str(),
                  std::strerror(errno));
        return std::nullopt;
    }
    std::ostringstream contents;
    contents << in.rdbuf();
    if (in.bad()) {
        logTagged(LogLevel::ERROR, "files", "read error in %s", path.c_str());
        return std::nullopt;
    }
    return contents.str();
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
