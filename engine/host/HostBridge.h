// Calls into the host activity: static void methods looked up by class, name and signature.
// Backends: JNI (Android and the JVM test, in android/) and the desktop one (logs each call and
// records it). Host call-backs that arrive on other threads must reach the game through
// App::instance().getScheduler().performOnMainThread.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class HostBackend {
public:
    virtual ~HostBackend() = default;
    // False when the class or the method cannot be found: then nothing is called.
    virtual bool callStaticVoidMethod(const std::string& className, const std::string& method,
                                      const std::string& signature) = 0;
};

class HostBridge {
public:
    static HostBridge& instance();
    // Takes ownership; null installs the desktop backend.
    void setBackend(std::unique_ptr<HostBackend> backend);
    HostBackend& backend();
    bool callStaticVoidMethod(const std::string& className, const std::string& method,
                              const std::string& signature);

private:
    std::unique_ptr<HostBackend> backend_;
};

// The desktop host: logs "host call <class>.<method> <signature>" and keeps the calls.
class DesktopHost : public HostBackend {
public:
    struct Call {
        std::string className, method, signature;
    };
    bool callStaticVoidMethod(const std::string& className, const std::string& method,
                              const std::string& signature) override;
    const std::vector<Call>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

private:
    std::vector<Call> calls_;
};

} // namespace engine
