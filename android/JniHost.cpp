#include "JniHost.h"

#include "engine/core/Log.h"

namespace {
// A failed lookup leaves a pending NoClassDefFoundError or NoSuchMethodError; clearing it keeps
// the thread usable.
bool clearPendingException(JNIEnv* env) {
    if (!env->ExceptionCheck())
        return false;
    env->ExceptionClear();
    return true;
}
} // namespace

JNIEnv* JniHost::environment() {
    JNIEnv* env = nullptr;
    const jint state = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (state == JNI_OK)
        return env;
    // The game calls from its main thread, which the host has attached; a thread of our own is
    // attached as a daemon so it never holds the JVM open.
    if (state == JNI_EDETACHED &&
        vm_->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) == JNI_OK)
        return env;
    return nullptr;
}

bool JniHost::callStaticVoidMethod(const std::string& className, const std::string& method,
                                   const std::string& signature) {
    JNIEnv* env = environment();
    if (!env) {
        engine::log("host call %s.%s: no JNI environment on this thread", className.c_str(),
                    method.c_str());
        return false;
    }
    jclass hostClass = env->FindClass(className.c_str());
    if (!hostClass) {
        clearPendingException(env);
        return false;
    }
    jmethodID id = env->GetStaticMethodID(hostClass, method.c_str(), signature.c_str());
    if (!id) {
        clearPendingException(env);
        env->DeleteLocalRef(hostClass);
        return false;
    }
    env->CallStaticVoidMethod(hostClass, id);
    if (clearPendingException(env))
        engine::log("host call %s.%s threw an exception", className.c_str(), method.c_str());
    env->DeleteLocalRef(hostClass);
    return true;
}
