/*
 * Parses the command line, runs the chosen subcommand and maps the outcome to an exit code. Each
 * add call is given the options struct that the matching run call reads after the parse. Parse
 * errors and run errors are caught separately because they return different codes.
 */
#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>

#include "app/balance_command.h"
#include "app/play_command.h"
#include "app/prefs_command.h"
#include "app/scenes_command.h"
#include "app/sim_command.h"

namespace duskfall {

int runCli(int argc, char** argv) {
    CLI::App app{"duskfall: a first-person horror shooter and the engine it runs on"};
    app.require_subcommand(1);
    SimOptions sim;
    PrefsOptions prefs;
    ScenesOptions scenes;
    PlayOptions play;
    BalanceOptions balance;
    addSimCommand(app, sim);
    addPlayCommand(app, play);
    addPrefsCommand(app, prefs);
    addScenesCommand(app, scenes);
    addBalanceCommand(app, balance);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::printf("%s", app.help().c_str());
        return 0;
    } catch (const CLI::ParseError& e) {
        // CLI11 also throws for requests that are not errors; these carry code 0, and exit prints
        // their text.
        if (e.get_exit_code() == 0) {
            app.exit(e);
            return 0;
        }
        std::fprintf(stderr, "duskfall: %s\n", e.what());
        return kExitUsage;
    }
    try {
        if (app.got_subcommand("sim")) return runSim(sim);
        if (app.got_subcommand("play")) return runPlay(play);
        if (app.got_subcommand("prefs")) return runPrefs(prefs);
        if (app.got_subcommand("scenes")) return runScenes(scenes);
        if (app.got_subcommand("balance")) return runBalance(balance);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "duskfall: %s\n", e.what());
        return kExitFailure;
    }
    return kExitUsage;
}

}  // namespace duskfall
