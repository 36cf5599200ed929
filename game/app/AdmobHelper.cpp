#include "game/app/AdmobHelper.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"
#include "game/state/DateSave.h"

namespace {
void callHost(const char* method) {
    if (!engine::HostBridge::instance().callStaticVoidMethod(AdmobHelper::kHostActivityClass,
                                                             method, AdmobHelper::kVoidSignature))
        engine::log("host method %s not found", method);
}
} // namespace

void AdmobHelper::loadAdsGame() {
    callHost("loadAdChaping");
}

void AdmobHelper::showAdsGame() {
    callHost("showAdGame");
}

void AdmobHelper::custermCare() {
    callHost("custermCareJni");
}

void AdmobHelper::onSetAdsOk() {
    // The saved state belongs to the main thread: the whole read-modify-write waits for the next
    // frame's queue, so it never interleaves with a scene's own getData or saveData.
    engine::App::instance().getScheduler().performOnMainThread([] {
        DateSave::getData();
        DateSave::isShopRewardAdsOk = true;
        DateSave::saveData();
    });
}

void AdmobHelper::onRewardAdsDone() {}
