// The GL driver loaded ahead: where it is looked for, and that a window then takes the very
// library loaded (no second driver in the process).
#include "engine/render/gl/detail/DriverPreload.h"
#include "engine/render/gl/SdlPlatform.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#if defined(__GLIBC__)
#include <link.h>
#endif

using engine::gl::DriverPreload;

namespace {

TEST(DriverPreloadTest, LooksWhereMesaLooksFirst) {
    struct Case {
        const char* driversPath;
        std::string vendorFolder;
        const char* override;
        std::string file;
    } cases[] = {
        {nullptr, "/usr/lib/x86_64-linux-gnu", nullptr,
         "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"},
        {"", "/usr/lib64", nullptr, "/usr/lib64/dri/swrast_dri.so"},
        {"/opt/mesa/dri:/usr/lib/dri", "/usr/lib", nullptr, "/opt/mesa/dri/swrast_dri.so"},
        {"::/opt/mesa/dri", "/usr/lib", nullptr, "/opt/mesa/dri/swrast_dri.so"},
        {":", "/usr/lib", nullptr, "/usr/lib/dri/swrast_dri.so"},
        {nullptr, "/usr/lib", "zink", "/usr/lib/dri/zink_dri.so"},
        {nullptr, "/usr/lib", "", "/usr/lib/dri/swrast_dri.so"},
        {nullptr, "", nullptr, ""}, // no Mesa: nothing to load
    };
    for (const Case& c : cases)
        EXPECT_EQ(DriverPreload::driverFile(c.driversPath, c.vendorFolder, c.override), c.file)
            << (c.driversPath ? c.driversPath : "(unset)") << " / " << c.vendorFolder;
}

TEST(DriverPreloadTest, NotAskedLoadsNothing) {
    DriverPreload preload(false);
    preload.wait();
    EXPECT_EQ(preload.file(), "");
}

#if defined(__GLIBC__)
// Every GL driver library in the process, by file.
std::vector<struct stat> driversLoaded() {
    std::vector<struct stat> found;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            struct stat file {};
            if (name.size() > 7 && name.compare(name.size() - 7, 7, "_dri.so") == 0 &&
                stat(name.c_str(), &file) == 0)
                static_cast<std::vector<struct stat>*>(out)->push_back(file);
            return 0;
        },
        &found);
    return found;
}

TEST(DriverPreloadTest, TheWindowTakesTheDriverLoadedAhead) {
    DriverPreload preload(true);
    preload.wait();
    engine::SdlPlatform::Options o;
    o.hidden = true;
    auto window = engine::SdlPlatform::create(o);
    ASSERT_NE(window, nullptr);
    const std::vector<struct stat> drivers = driversLoaded();
    if (drivers.empty())
        GTEST_SKIP() << "the window's GL is not Mesa's";
    // Mesa's own driver: it must be the file loaded ahead, and the only one in the process.
    ASSERT_NE(preload.file(), "");
    struct stat loaded {};
    ASSERT_EQ(stat(preload.file().c_str(), &loaded), 0);
    EXPECT_EQ(drivers.size(), 1u);
    for (const struct stat& driver : drivers) {
        EXPECT_EQ(driver.st_dev, loaded.st_dev);
        EXPECT_EQ(driver.st_ino, loaded.st_ino);
    }
}
#endif

} // namespace
