#pragma once
// `duskfall play`: the game in a desktop window, played with keyboard and mouse. It
// runs exactly as `duskfall sim` does (same options, same trace; the window changes
// nothing in the game), and draws it:
//
//   duskfall play [--scene NAME] [--prefs PATH | --memory] [--set KEY=VALUE]...
//                 [--script FILE] [--frames N | --seconds S] [--until ...]
//                 [--screenshot FILE --frames N] [--trace FILE] [--verbose]
//                 [--size WxH] [--font FILE] [--hidden]
//                 [--host FILE] [--set-clock TIME] [--lookup-host HOST]
//
// Without a length the run lasts until the window is closed. With --script the
// script plays and the keyboard and mouse only show the overlay (F1) and close the
// window. With --screenshot the run draws each of its N frames as fast as it can,
// writes the last drawing as a PNG and exits. Played by hand, the host activity is the
// desktop host (platform/host/desktop_host.h) unless --host names a script, and the
// device clock starts at the machine's own time unless --set-clock says otherwise; a
// scripted run keeps sim's host and clock, so that it traces as sim does.

#include <string>

#include "app/sim_command.h"

namespace CLI {
class App;
}

namespace duskfall {

struct PlayOptions {
    SimOptions run;
    std::string screenshot;  ///< PNG written after the last frame
    std::string size = "1280x720";
    std::string font;
    bool hidden = false;
    bool verbose = false;  ///< print the trace as sim does
};

void addPlayCommand(CLI::App& app, PlayOptions& options);
/// Returns the exit code (as `duskfall sim`'s).
int runPlay(const PlayOptions& options);

}  // namespace duskfall
