// The GL driver loaded on a thread of its own while SDL connects to the display.
//
// Opening the first GL window loads the driver: with Mesa a library of some 25 MB and the
// compiler it makes its drawing code with (over 100 MB more), mapped, relocated and set up on the
// caller's thread: nearly all of the window's opening. Connecting to the display before that
// (the server's answers, the keyboard's and the input method's tables) keeps the caller's thread
// about as long again and needs no driver. Loaded meanwhile on a thread of its own, the driver is
// already in the process when the window asks for it, and the loader hands it over at once.
//
// Mesa keeps its drivers in a "dri" folder beside its window-system libraries, or where
// LIBGL_DRIVERS_PATH says; the software driver is there in every install, and since Mesa 22 the
// hardware drivers are the same library under other names. That one is loaded (or the one
// MESA_LOADER_DRIVER_OVERRIDE names). Where there is no Mesa, or __GLX_VENDOR_LIBRARY_NAME names
// another maker's, nothing is loaded; where another maker's driver is chosen all the same, the
// library loaded goes unused and the window loads its own as before. Without the GNU C library
// this does nothing.
#pragma once

#include <string>
#include <thread>

namespace engine::gl {

class DriverPreload {
public:
    // Starts loading the driver (`load` false: does nothing).
    explicit DriverPreload(bool load);
    ~DriverPreload() { wait(); }
    DriverPreload(const DriverPreload&) = delete;
    DriverPreload& operator=(const DriverPreload&) = delete;

    // Until the driver is in the process (or could not be loaded).
    void wait();

    // The file loaded, "" when there was none to load (for tests; read after wait()).
    const std::string& file() const { return file_; }

    // Where Mesa looks first for its driver: the first folder `driversPath` (LIBGL_DRIVERS_PATH,
    // a list split by colons) names, else `vendorFolder` + "/dri". The file is `override` +
    // "_dri.so" (MESA_LOADER_DRIVER_OVERRIDE), or the software driver's. "" without a folder.
    static std::string driverFile(const char* driversPath, const std::string& vendorFolder,
                                  const char* override);

private:
    void load();

    std::string file_;
    std::thread loading_;
};

} // namespace engine::gl
