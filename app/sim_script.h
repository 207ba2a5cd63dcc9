#pragma once
// Scripts for `duskfall sim --script FILE`: timed actions, one a line.
//
//   # a comment
//   at 1.5 hold fire 0.2          hold an input button for 0.2 s
//   at 2   tap use                one frame's press
//   at 3   click "HUD/Win/Next"   click a button by object path
//   at 4   aim "Zombie"           turn the player's view toward an object
//   at 5   set Level 9            write a store key (an integer ...)
//   at 5   set beforeTime "123"   (... or, quoted, a string)
//   at 6   clock 2024-02-04T20:00:00+08:00   set the device clock and zone
//   at 6   field "Zombie1" CharacterDamage.hitPoints 1
//                                 write a component's described field (a JSON value,
//                                 or a quoted string); no event shows it
//   at 7   focus 0                the app loses the focus (1: gains it)
//   at 8   drag "Scroll View" -300 0 0.4   swipe a scroll view by (-300, 0) UI units in 0.4 s
//   at 0   load Weapons           open a scene of the build list, as a menu button would
//                                 (a balance run's shop before its level)
//
// Times are seconds of unscaled run time (finite, >= 0), so a script can act while
// the game is paused. Actions due in the same frame run in file order, before the frame.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace duskfall {

struct ScriptAction {
    double at = 0;
    std::string verb;    ///< hold, tap, click, aim, set, clock, field, focus, drag, load
    std::string target;  ///< button name, object path, store key, clock setting or scene
    std::string member;  ///< Class.field for field
    std::string text;    ///< a string value for set
    bool isString = false;
    int number = 0;         ///< an integer value for set; 0 or 1 for focus
    double duration = 0;    ///< hold or drag time
    double dx = 0, dy = 0;  ///< drag distance, UI units
    int line = 0;
};

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Parses a whole script; throws ScriptError naming the line.
std::vector<ScriptAction> parseScript(const std::string& text, const std::string& name = "script");

/// `KEY=VALUE` of --set: an integer value, or a quoted string.
ScriptAction parseSetOption(const std::string& option);

/// A time or length in seconds as written in scripts and options: a whole decimal
/// text that is a finite number >= 0 ("1.5", "2e3"); nullopt for anything else
/// ("2xyz", "nan", "inf", "-5", "").
std::optional<double> parseSeconds(std::string_view text);

}  // namespace duskfall
