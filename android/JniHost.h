// The host bridge over JNI: static void methods of the host activity's classes, looked up by
// class, name and signature on every call.
#pragma once

#include "engine/host/HostBridge.h"

#include <jni.h>

class JniHost : public engine::HostBackend {
public:
    explicit JniHost(JavaVM* vm) : vm_(vm) {}
    // False (and nothing called) when the class or the method is not found. A Java exception
    // thrown by the method is logged and cleared, so the caller's thread can go on using JNI.
    bool callStaticVoidMethod(const std::string& className, const std::string& method,
                              const std::string& signature) override;

private:
    JNIEnv* environment();
    JavaVM* vm_;
};
