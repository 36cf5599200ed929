package org.vorlaskade.game;

import java.util.ArrayList;
import java.util.List;

/** Stands in for the host activity: records each call the game makes into it. */
public final class AppActivity {
    private static final List<String> calls = new ArrayList<>();

    private AppActivity() {}

    public static synchronized List<String> calls() {
        return new ArrayList<>(calls);
    }

    private static synchronized void record(String what) {
        calls.add(what);
    }

    public static void loadAdChaping() {
        record("loadAdChaping");
    }

    public static void showAdGame() {
        record("showAdGame");
    }

    public static void custermCareJni() {
        record("custermCareJni");
    }

    /** A host method that fails: the game must come back with no exception left pending. */
    public static void failingHostMethod() {
        record("failingHostMethod");
        throw new IllegalStateException("the host failed");
    }

    public static native void setAdsOk();

    public static native void rewardAdsDone();
}
