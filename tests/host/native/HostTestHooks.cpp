// Test-only native methods of org.vorlaskade.game.HostTestHooks: they stand in for the engine's
// frame loop and for the game code that calls the host, so the JVM test can drive both.
#include "engine/core/App.h"
#include "engine/core/Settings.h"
#include "engine/host/HostBridge.h"
#include "game/app/AdmobHelper.h"
#include "game/app/ApplicationHolder.h"
#include "game/state/DateSave.h"

#include <jni.h>
#include <string>

namespace {
// Copies a Java string so that the JVM's characters can be released at once. If the JVM cannot
// supply them, the result is an empty string and there is nothing to release.
std::string text(JNIEnv* env, jstring value) {
    const char* chars = env->GetStringUTFChars(value, nullptr);
    std::string copy = chars ? chars : "";
    if (chars)
        env->ReleaseStringUTFChars(value, chars);
    return copy;
}
} // namespace

extern "C" {

// The JVM looks JNI_OnLoad up through this library's dependencies too: without one of its own,
// loading it would run the game library's initialisation a second time.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM*, void*) {
    // Only states the JNI version needed and does no set-up of its own.
    return JNI_VERSION_1_6;
}

// Reports whether an application object exists, without creating or launching one.
JNIEXPORT jboolean JNICALL Java_org_vorlaskade_game_HostTestHooks_hasApplication(JNIEnv*, jclass) {
    return ApplicationHolder::current() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_org_vorlaskade_game_HostTestHooks_openSettings(JNIEnv* env, jclass,
                                                                           jstring path) {
    // The settings are opened before getData() runs, so whatever it reads from them comes from the
    // file at this path.
    engine::Settings::instance().open(text(env, path));
    DateSave::getData();
}

JNIEXPORT jboolean JNICALL Java_org_vorlaskade_game_HostTestHooks_launch(JNIEnv*, jclass) {
    // Returns false both when there is no application and when its launch fails; the caller cannot
    // tell the two apart.
    engine::Application* app = ApplicationHolder::current();
    return app && app->applicationDidFinishLaunching() ? JNI_TRUE : JNI_FALSE;
}

// Runs the frames one after another on the calling thread and returns when they are done; zero or
// a negative count runs none.
JNIEXPORT void JNICALL Java_org_vorlaskade_game_HostTestHooks_stepFrames(JNIEnv*, jclass,
                                                                         jint frames) {
    for (jint i = 0; i < frames; ++i)
        engine::App::instance().frame();
}

// Lets the test see work that is queued for the main thread but has not run yet, so it can check
// before and after stepping frames.
JNIEXPORT jint JNICALL Java_org_vorlaskade_game_HostTestHooks_pendingMainThreadCalls(JNIEnv*,
                                                                                     jclass) {
    return static_cast<jint>(engine::App::instance().getScheduler().pendingMainThreadCount());
}

// This hook and the next two pass straight through to the game's own helper, so the test takes the
// same route to the host as the game does.
JNIEXPORT void JNICALL Java_org_vorlaskade_game_HostTestHooks_loadAdsGame(JNIEnv*, jclass) {
    AdmobHelper::loadAdsGame();
}

JNIEXPORT void JNICALL Java_org_vorlaskade_game_HostTestHooks_showAdsGame(JNIEnv*, jclass) {
    AdmobHelper::showAdsGame();
}

JNIEXPORT void JNICALL Java_org_vorlaskade_game_HostTestHooks_custermCare(JNIEnv*, jclass) {
    AdmobHelper::custermCare();
}

// Calls a static void Java method chosen by the test; the signature is a JNI descriptor, such as
// ()V for no arguments. The result is the bridge's own report, so the test can try names that
// don't exist as well.
JNIEXPORT jboolean JNICALL Java_org_vorlaskade_game_HostTestHooks_callHost(JNIEnv* env, jclass,
                                                                           jstring className,
                                                                           jstring method,
                                                                           jstring signature) {
    return engine::HostBridge::instance().callStaticVoidMethod(
               text(env, className), text(env, method), text(env, signature))
               ? JNI_TRUE
               : JNI_FALSE;
}

// Reads the game's flag directly, so the test can see whether a call from the host has changed it.
JNIEXPORT jboolean JNICALL Java_org_vorlaskade_game_HostTestHooks_isShopRewardAdsOk(JNIEnv*,
                                                                                    jclass) {
    return DateSave::isShopRewardAdsOk ? JNI_TRUE : JNI_FALSE;
}

} // extern "C"
