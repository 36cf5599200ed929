// Calls into the host activity (interstitial ads, the store's rating page) and the host's two
// call-backs into the game.
//
// Each call looks a static void method up on the host activity's class by name and signature
// and calls it; when the lookup fails nothing is called. The JNI export names of the two
// call-backs follow kHostActivityClass (android/).
#pragma once

class AdmobHelper {
public:
    AdmobHelper() = delete;

    static constexpr const char* kHostActivityClass = "org/vorlaskade/game/AppActivity";
    static constexpr const char* kVoidSignature = "()V";

    // Last step of every battle set-up: the host prepares an interstitial ("loadAdChaping").
    static void loadAdsGame();
    // When the end-of-match panel is up and the match scored at least 1000 ("showAdGame").
    static void showAdsGame();
    // A five-star rating was confirmed: the host opens its rating page ("custermCareJni").
    static void custermCare();

    // The host reports a rewarded ad ready. Safe from any thread: the reload, the flag and the
    // save run as one step on the main thread between frames.
    static void onSetAdsOk();
    // The host reports a rewarded ad watched: accepted, no reward is granted through it.
    static void onRewardAdsDone();
};
