// The desktop entry point: command line, then the game's launch on a window or headless.
#include "game/app/GameVersion.h"

#include <CLI/CLI.hpp>

#include <cstdio>

int main(int argc, char** argv) {
    CLI::App cli{"Vorlaskade: a top-down tank battle"};
    bool version = false;
    cli.add_flag("--version", version, "print the version and exit");
    CLI11_PARSE(cli, argc, argv);
    if (version) {
        std::printf("vorlaskade %s\n", game::gameVersion());
        return 0;
    }
    std::printf("vorlaskade %s: the game is not wired in yet\n", game::gameVersion());
    return 0;
}
