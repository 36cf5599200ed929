/*
 * Checks that HostBridge hands static method calls to the installed backend and returns its
 * answer. Setting a null backend selects DesktopHost, which logs and records calls and reports
 * success. Bridge and log sink are shared, so the fixture resets both after each test.
 */
#include "engine/host/HostBridge.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::DesktopHost;
using engine::HostBridge;
using engine::LogLevel;

namespace {

// A host that knows no classes at all.
class EmptyHost : public engine::HostBackend {
public:
    // Counting the call before refusing it lets the test tell a backend that declined from one
    // that was not asked.
    bool callStaticVoidMethod(const std::string&, const std::string&, const std::string&) override {
        ++asked;
        return false;
    }
    int asked = 0;
};

class HostBridgeTest : public ::testing::Test {
protected:
    void TearDown() override {
        // A test's sink may hold references to its local variables, so it is removed as soon as
        // the test body has ended.
        engine::setLogSink(nullptr);
        HostBridge::instance().setBackend(nullptr);
    }
};

TEST_F(HostBridgeTest, DesktopHostLogsAndRecordsEachCall) {
    std::vector<std::string> lines;
    engine::setLogSink([&](LogLevel, const std::string& tag, const std::string& text) {
        if (tag == "host") {
            lines.push_back(text);
        }
    });
    HostBridge& bridge = HostBridge::instance();
    bridge.setBackend(nullptr);
    // The cast gives null for another kind of backend, and the ASSERT then stops before the
    // pointer is used.
    auto* desktop = dynamic_cast<DesktopHost*>(&bridge.backend());
    ASSERT_NE(desktop, nullptr);

    EXPECT_TRUE(bridge.callStaticVoidMethod("org/game/Host", "showAd", "()V"));
    EXPECT_TRUE(bridge.callStaticVoidMethod("org/game/Host", "rate", "(I)V"));
    EXPECT_EQ(lines, (std::vector<std::string>{"host call org/game/Host.showAd ()V",
                                               "host call org/game/Host.rate (I)V"}));
    ASSERT_EQ(desktop->calls().size(), 2u);
    EXPECT_EQ(desktop->calls()[1].className, "org/game/Host");
    EXPECT_EQ(desktop->calls()[1].method, "rate");
    EXPECT_EQ(desktop->calls()[1].signature, "(I)V");
}

TEST_F(HostBridgeTest, BackendThatCannotFindTheMethodReportsFalse) {
    auto host = std::make_unique<EmptyHost>();
    // Taken before the move, which leaves host empty; the bridge owns the object from then on, so
    // raw is valid until the backend is replaced.
    EmptyHost* raw = host.get();
    HostBridge::instance().setBackend(std::move(host));
    EXPECT_FALSE(HostBridge::instance().callStaticVoidMethod("Missing", "m", "()V"));
    EXPECT_EQ(raw->asked, 1);
}

} // namespace
