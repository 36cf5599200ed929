/*
 * Forwards static host calls to one replaceable backend held by a process-wide bridge, falling
 * back to a desktop backend that logs and records them.
 */
#include "engine/host/HostBridge.h"

#include "engine/core/Log.h"

namespace engine {

HostBridge& HostBridge::instance() {
    static HostBridge bridge;
    return bridge;
}

// The previous backend is destroyed here, so references obtained earlier from backend() must not
// be kept.
void HostBridge::setBackend(std::unique_ptr<HostBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<DesktopHost>();
}

HostBackend& HostBridge::backend() {
    if (!backend_) {
        backend_ = std::make_unique<DesktopHost>();
    }
    return *backend_;
}

bool HostBridge::callStaticVoidMethod(const std::string& className, const std::string& method,
                                      const std::string& signature) {
    return backend().callStaticVoidMethod(className, method, signature);
}

bool DesktopHost::callStaticVoidMethod(const std::string& className, const std::string& method,
                                       const std::string& signature) {
    logTagged(LogLevel::INFO, "host", "host call %s.%s %s", className.c_str(), method.c_str(),
              signature.c_str());
    // Nothing is looked up, so every call succeeds; the list grows until clear().
    calls_.push_back({className, method, signature});
    return true;
}

} // namespace engine
