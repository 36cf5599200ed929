package org.vorlaskade.game;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.List;

/** Loads the game's library the way the host activity does and checks both directions. */
public final class HostBridgeTest {
    private static final String ACTIVITY = "org/vorlaskade/game/AppActivity";
    private static int failures = 0;

    private HostBridgeTest() {}

    private static void check(boolean ok, String what) {
        System.out.println((ok ? "ok      " : "FAILED  ") + what);
        if (!ok) {
            failures++;
        }
    }

    private static void checkCalls(List<String> expected, String what) {
        List<String> actual = AppActivity.calls();
        check(actual.equals(expected), what + " (calls: " + actual + ")");
    }

    public static void main(String[] args) throws Exception {
        Path dataDir = Paths.get(args.length > 0 ? args[0] : "host-test-data");
        Files.createDirectories(dataDir);
        Path settings = dataDir.resolve("settings.xml");
        Files.deleteIfExists(settings);

        System.loadLibrary("vorlaskade");
        System.loadLibrary("vorlaskade_host_test_hooks");
        check(HostTestHooks.hasApplication(), "loading the library creates the application object");

        HostTestHooks.openSettings(settings.toString());
        check(HostTestHooks.launch(), "the launch steps succeed");
        HostTestHooks.stepFrames(2);

        gameCallsArrive();
        failedLookupsCallNothing();
        setAdsOkFromAThreadOfItsOwn(settings);
        rewardAdsDoneIsAccepted();

        if (failures > 0) {
            System.out.println(failures + " host-bridge check(s) failed");
            System.exit(1);
        }
        System.out.println("host bridge: all checks passed");
    }

    private static void gameCallsArrive() {
        HostTestHooks.loadAdsGame();
        checkCalls(List.of("loadAdChaping"), "loadAdsGame calls loadAdChaping()V");
        HostTestHooks.showAdsGame();
        HostTestHooks.custermCare();
        checkCalls(List.of("loadAdChaping", "showAdGame", "custermCareJni"),
                "showAdsGame and custermCare call showAdGame()V and custermCareJni()V");
    }

    private static void failedLookupsCallNothing() {
        List<String> before = AppActivity.calls();
        check(!HostTestHooks.callHost(ACTIVITY, "noSuchMethod", "()V"), "an unknown method is not found");
        check(!HostTestHooks.callHost(ACTIVITY, "showAdGame", "(I)V"), "a wrong signature is not found");
        check(!HostTestHooks.callHost("org/vorlaskade/game/NoSuchActivity", "showAdGame", "()V"),
                "an unknown class is not found");
        checkCalls(before, "failed lookups call nothing");

        check(HostTestHooks.callHost(ACTIVITY, "failingHostMethod", "()V"), "a throwing host method is called");
        HostTestHooks.loadAdsGame();
        List<String> after = AppActivity.calls();
        check(after.size() == before.size() + 2 && after.get(after.size() - 1).equals("loadAdChaping"),
                "calls go on after a host method threw");
    }

    private static void setAdsOkFromAThreadOfItsOwn(Path settings) throws InterruptedException, IOException {
        check(!HostTestHooks.isShopRewardAdsOk(), "no rewarded ad is ready at first");
        Thread host = new Thread(AppActivity::setAdsOk, "host-ads");
        host.start();
        host.join();
        check(!HostTestHooks.isShopRewardAdsOk(), "setAdsOk does not touch the saved state on the host's thread");
        check(HostTestHooks.pendingMainThreadCalls() == 1, "setAdsOk is queued for the main thread");

        HostTestHooks.stepFrames(1);
        check(HostTestHooks.isShopRewardAdsOk(), "the next frame sets the rewarded-ad flag");
        check(HostTestHooks.pendingMainThreadCalls() == 0, "the queue is empty after the frame");
        String stored = Files.exists(settings) ? Files.readString(settings, StandardCharsets.UTF_8) : "";
        check(stored.contains("isShopRewardAdsOk") && stored.contains("player_Name")
                        && stored.contains("leadboardName_Position_10"),
                "the flag is saved with the whole state");
    }

    private static void rewardAdsDoneIsAccepted() {
        List<String> before = AppActivity.calls();
        AppActivity.rewardAdsDone();
        HostTestHooks.stepFrames(1);
        check(HostTestHooks.pendingMainThreadCalls() == 0, "rewardAdsDone queues nothing");
        checkCalls(before, "rewardAdsDone calls nothing in the host");
    }
}
