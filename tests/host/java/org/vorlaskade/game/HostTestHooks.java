package org.vorlaskade.game;

/** Test-only entry points into the game's native library (a library of their own). */
final class HostTestHooks {
    private HostTestHooks() {}

    static native boolean hasApplication();

    static native void openSettings(String path);

    static native boolean launch();

    static native void stepFrames(int frames);

    static native int pendingMainThreadCalls();

    static native void loadAdsGame();

    static native void showAdsGame();

    static native void custermCare();

    static native boolean callHost(String className, String method, String signature);

    static native boolean isShopRewardAdsOk();
}
