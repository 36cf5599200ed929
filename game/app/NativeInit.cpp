/*
 * Logs first, then builds the delegate and swaps it in through ApplicationHolder.
 */
#include "game/app/NativeInit.h"

#include "engine/core/Log.h"
#include "game/app/ApplicationHolder.h"

AppDelegate* nativeInitialise() {
    engine::logTagged(engine::LogLevel::DEBUG, "main",
                      "native initialisation: creating the application");
    auto application = std::make_unique<AppDelegate>();
    // Taken before the move, which leaves application null.
    AppDelegate* created = application.get();
    ApplicationHolder::replace(std::move(application));
    return created;
}
