// A fresh folder of a test's own under the system's temporary folder, removed with everything in
// it when the object goes. Each one is new (mkdtemp), so tests running side by side never share
// one, and a test killed half-way leaves at most one stray folder behind.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace testsupport {

class ScratchDir {
public:
    // `name` starts the folder's name, so a stray folder says which test left it.
    explicit ScratchDir(const std::string& name = "vorlaskade-test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a scratch folder from " + pattern);
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string string() const { return path_.string(); }
    std::filesystem::path operator/(const std::filesystem::path& rest) const {
        return path_ / rest;
    }

private:
    std::filesystem::path path_;
};

} // namespace testsupport
