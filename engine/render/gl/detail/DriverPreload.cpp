#include "engine/render/gl/detail/DriverPreload.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <system_error>

#if defined(__GLIBC__)
#include <climits>
#include <dlfcn.h>
#endif

namespace engine::gl {

namespace {

#if defined(__GLIBC__)
// The folder of Mesa's library for the window system, which the window would load anyway; ""
// without Mesa.
std::string mesaFolder() {
    // The GL library's own choice of another maker's driver.
    if (const char* chosen = std::getenv("__GLX_VENDOR_LIBRARY_NAME");
        chosen && *chosen && std::string_view(chosen) != "mesa")
        return "";
    for (const char* vendor : {"libGLX_mesa.so.0", "libEGL_mesa.so.0"}) {
        // Kept open: the window's GL library takes the same one.
        void* library = dlopen(vendor, RTLD_LAZY | RTLD_LOCAL);
        char folder[PATH_MAX];
        if (library && dlinfo(library, RTLD_DI_ORIGIN, folder) == 0)
            return folder;
    }
    return "";
}
#endif

} // namespace

std::string DriverPreload::driverFile(const char* driversPath, const std::string& vendorFolder,
                                      const char* override) {
    std::string folder;
    for (std::string_view path = driversPath ? driversPath : ""; folder.empty() && !path.empty();) {
        const size_t colon = std::min(path.find(':'), path.size());
        folder = path.substr(0, colon);
        path.remove_prefix(std::min(colon + 1, path.size()));
    }
    if (folder.empty() && !vendorFolder.empty())
        folder = vendorFolder + "/dri";
    if (folder.empty())
        return "";
    const std::string name = override && *override ? override : "swrast";
    return folder + "/" + name + "_dri.so";
}

DriverPreload::DriverPreload(bool load) {
#if defined(__GLIBC__)
    if (!load)
        return;
    try {
        loading_ = std::thread([this] { this->load(); });
    } catch (const std::system_error&) {
        // No thread to be had: the window loads the driver itself.
    }
#else
    (void)load;
#endif
}

void DriverPreload::load() {
#if defined(__GLIBC__)
    const std::string file = driverFile(std::getenv("LIBGL_DRIVERS_PATH"), mesaFolder(),
                                        std::getenv("MESA_LOADER_DRIVER_OVERRIDE"));
    // Every relocation now, on this thread. Never closed: the window's driver stays loaded as
    // long as the process anyway, and a library Mesa did not choose is not worth unloading.
    if (!file.empty() && dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL))
        file_ = file;
#endif
}

void DriverPreload::wait() {
    if (loading_.joinable())
        loading_.join();
}

} // namespace engine::gl
