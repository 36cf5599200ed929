// The browser entry point: the page's arguments, the saved state, then the game.
#include "engine/core/Log.h"
#include "web/WebPage.h"
#include "web/WebShell.h"

namespace {

shell::Options options;
web::TimedFrames timed;

void startGame() {
    web::start(options, timed);
}

} // namespace

int main(int argc, char** argv) {
    // The console shows warnings and errors only, as the desktop's terminal does.
    engine::setLogLevel(engine::LogLevel::WARN);
    options = web::parseOptions(argc, argv, timed);
    if (options.verbose)
        engine::setLogLevel(engine::LogLevel::DEBUG);
    // Loading the saved state is asynchronous; the game starts from its call-back. main returns
    // at once and the runtime stays alive for the browser's animation frames.
    web::loadSavedState(startGame);
    return 0;
}
