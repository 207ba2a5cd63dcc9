/*
 * Binds the `play` options to a PlayOptions and runs the game from them with a window attached.
 * runPlay copies the run options, fills in what a run played by hand needs, turns them into a
 * RunPlan and passes runOnce a WindowHost. The run calls back into that host: it creates the
 * window once the engine exists, wraps each frame, feeds overlay console lines in as script
 * actions and writes the screenshot at the end. Window, script and image errors are caught in the
 * host, so each becomes a CommandError or a line on the console.
 */
#include "app/play_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>

#include "app/cli.h"
#include "app/sim_command.h"
#include "app/sim_run.h"
#include "platform/core/engine.h"
#include "platform/window/desktop_window.h"

namespace duskfall {

// The parser keeps references to the fields of `o` and fills them while parsing, so `o` must
// outlive the parse.
void addPlayCommand(CLI::App& app, PlayOptions& o) {
    CLI::App* play = app.add_subcommand("play", "Play a scene in a desktop window");
    SimOptions& r = o.run;
    play->add_option("--scene", r.scene, "Scene to boot (default: the first of the build list)");
    auto* frames = addRunLengthOptions(*play, r, "Seconds to run (default: until the window is closed)");
    play->add_option("--set", r.sets, "KEY=VALUE store write before the run (repeatable)");
    play->add_option("--script", r.scriptFile, "Timed actions, one a line; the script plays instead of the keyboard");
    auto* prefs =
        play->add_option("--prefs", r.store.path, "Store file (default: $DUSKFALL_PREFS or the user data folder)");
    play->add_flag("--memory", r.store.memory, "Use an empty store kept in memory")->excludes(prefs);
    play->add_flag("--reset-damaged-store", r.store.resetDamaged, "Move a damaged store aside and start empty");
    play->add_option("--content", r.content, "Content folder (build.json, scenes/, prefabs/, assets.json)");
    play->add_option("--trace", r.traceFile, "Write the trace as JSON lines to this file");
    play->add_option(
        "--host", r.hostFile,
        "Host script (default: played by hand, the desktop host: no ads, texts as the store's duskfall.host.* say)");
    play->add_option("--set-clock", r.setClock,
                     "Device clock and zone at the start, as 2024-02-04T10:00:00+08:00 (default: played by hand, now)");
    play->add_option(
        "--lookup-host", r.lookupHost,
        "host[:port] of the public-IP lookup (else $DUSKFALL_LOOKUP_HOST, else the store's duskfall.lookupHost)");
    play->add_flag("--verbose", o.verbose, "Print the trace as duskfall sim does");
    // Without --frames the parser rejects --screenshot, since a run left open until the window
    // closes has no last frame to write.
    play->add_option("--screenshot", o.screenshot, "Draw the --frames frames, write the last drawing as PNG, exit")
        ->needs(frames);
    play->add_option("--size", o.size, "Window size in pixels, WxH (default 1280x720)");
    play->add_option("--font", o.font, "Font file for the texts (default: $DUSKFALL_FONT, else fontconfig)");
    play->add_flag("--hidden", o.hidden, "Do not show the window on the desktop (it still draws)");
}

namespace {

// The fourth conversion exists only to catch trailing text: "1280x720" converts three items and
// passes, "1280" converts one and "1280x720p" four, and both are refused. The outputs are written
// only after every check has passed.
void parseSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w < 64 || h < 64 ||
        w > 16384 || h > 16384)
        throw CommandError("--size " + text + ": expected WIDTHxHEIGHT, each 64 to 16384");
    width = w;
    height = h;
}

/// The run's frames in the window; the overlay's console lines become actions.
class WindowHost : public FrameHost {
public:
    WindowHost(WindowOptions options, std::string screenshot)
        : options_(std::move(options)), screenshot_(std::move(screenshot)) {}

    // The window needs a live engine, so it is created here and not in the constructor. The other
    // callbacks use window_ without a null check and rely on this one having run first.
    void engineReady(Engine& engine) override {
        try {
            window_ = std::make_unique<DesktopWindow>(engine, options_);
        } catch (const WindowError& e) {
            throw CommandError(std::string("play: ") + e.what());
        }
    }
    bool beforeFrame(Engine&) override { return window_->beforeFrame(); }
    void afterFrame(Engine&) override { window_->afterFrame(); }
    // A typed line is parsed as a script line at time 0: "foo" becomes "at 0 foo". A line that
    // does not parse adds no action and prints its error on the console, so a typing mistake does
    // not end the run and the other lines still count.
    std::vector<ScriptAction> takeActions() override {
        std::vector<ScriptAction> actions;
        for (const std::string& line : window_->takeConsoleLines()) {
            window_->consolePrint("> " + line);
            try {
                for (ScriptAction& a : parseScript("at 0 " + line, "console")) actions.push_back(std::move(a));
            } catch (const ScriptError& e) {
                window_->consolePrint(e.what());
            }
        }
        return actions;
    }
    // The drawing is read back from the window, so this has to happen while window_ still exists.
    void runEnded(Engine&) override {
        if (screenshot_.empty()) return;
        try {
            writePng(window_->capture(), screenshot_);
        } catch (const ImageError& e) {
            throw CommandError(std::string("screenshot: ") + e.what());
        }
    }

private:
    WindowOptions options_;
    std::string screenshot_;
    std::unique_ptr<DesktopWindow> window_;
};

}  // namespace

int runPlay(const PlayOptions& o) {
    // Works on a copy because the options are const and the length may be filled in below. A
    // negative frame count or time means not given; 1e9 seconds is about 31 years.
    SimOptions run = o.run;
    // A window stays open until it is closed, unless told otherwise.
    if (run.frames < 0 && run.seconds < 0 && run.until.empty()) run.seconds = 1e9;
    RunPlan plan = planFromOptions(run);
    // Played by hand, the window build has the device's own clock and the host of a
    // build without the publisher's shell. A scripted window run stays the headless
    // run, drawn: the same clock and host, so the same trace.
    if (run.scriptFile.empty()) {
        if (run.setClock.empty()) plan.clock = clockNow();
        plan.desktopHost = true;
    }

    WindowOptions window;
    parseSize(o.size, window.width, window.height);
    window.font = o.font;
    window.visible = !o.hidden;
    // The keyboard drives the player only when neither a script nor a screenshot decides what
    // happens in the run.
    window.playerInput = run.scriptFile.empty() && o.screenshot.empty();
    // A screenshot run is not paced to the wall clock, as nobody is watching it.
    window.realTime = o.screenshot.empty();
    WindowHost host(window, o.screenshot);

    std::string notice;
    auto store = openStore(run.store, &notice);
    Trace trace({o.verbose, false, run.traceFile});
    trace.open();
    const RunResult result = runOnce(plan, store, trace, notice, &host);
    printSummary(result);
    // Only the outcome "loss" changes the exit code; any other outcome that returns normally
    // counts as success.
    return result.game.outcome == "loss" ? kExitLoss : kExitOk;
}

}  // namespace duskfall
