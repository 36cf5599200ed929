// The browser entry point: the page's arguments, the saved state, then the game.
#include "web/WebPage.h"
#include "web/WebShell.h"

namespace {

shell::Options options;

void startGame() {
    web::start(options);
}

} // namespace

int main(int argc, char** argv) {
    options = web::parseOptions(argc, argv);
    // Loading the saved state is asynchronous; the game starts from its call-back. main returns
    // at once and the runtime stays alive for the browser's animation frames.
    web::loadSavedState(startGame);
    return 0;
}
