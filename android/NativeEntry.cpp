// What the host activity reaches in the library: the load-time initialisation and the two
// native methods of the activity's class.
#include "JniHost.h"

#include "engine/host/HostBridge.h"
#include "game/app/AdmobHelper.h"
#include "game/app/ApplicationHolder.h"
#include "game/app/NativeInit.h"

#include <jni.h>
#include <memory>
#include <string_view>

static_assert(std::string_view(AdmobHelper::kHostActivityClass) ==
                  "org/vorlaskade/game/AppActivity",
              "the exported names below follow the host activity's class");

extern "C" {

// Runs when the host activity loads the library: the game's calls go through JNI from now on,
// and the application object is created (a second load replaces the first).
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    engine::HostBridge::instance().setBackend(std::make_unique<JniHost>(vm));
    nativeInitialise();
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM*, void*) {
    ApplicationHolder::clear();
    engine::HostBridge::instance().setBackend(nullptr);
}

// A rewarded ad is ready. May come from any of the host's threads.
JNIEXPORT void JNICALL Java_org_vorlaskade_game_AppActivity_setAdsOk(JNIEnv*, jobject) {
    AdmobHelper::onSetAdsOk();
}

// A rewarded ad was watched: accepted without effect.
JNIEXPORT void JNICALL Java_org_vorlaskade_game_AppActivity_rewardAdsDone(JNIEnv*, jobject) {
    AdmobHelper::onRewardAdsDone();
}

} // extern "C"
