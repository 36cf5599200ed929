// The desktop entry point: the command line, then the game in a window or headless.
#include "desktop/CommandLine.h"
#include "desktop/Runner.h"
#include "game/app/GameVersion.h"

int main(int argc, char** argv) {
    desktop::ParseResult parsed = desktop::parseCommandLine(argc, argv, game::gameVersion());
    if (parsed.exitStatus)
        return *parsed.exitStatus;
    return desktop::run(parsed.options);
}
