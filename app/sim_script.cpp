/*
 * Turns script text and --set options into ScriptAction records, checking them while reading so
 * that an error can name its line or option. parseScript splits a line with words(), lets the verb
 * decide the argument count and the members to fill, and sorts the result by time, which runOnce's
 * single pass over the script relies on. Script "set" lines and --set share setValue, so a value
 * means the same in both. Bad input leaves as ScriptError, except from parseSeconds, which returns
 * nullopt.
 */
#include "app/sim_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/core/clock.h"

namespace duskfall {

namespace {

// Splits a line into words; "double quoted" words keep their spaces.
std::vector<std::pair<std::string, bool>> words(const std::string& line) {
    // The flag says whether the word was quoted, which is how setValue tells the text "5" from the
    // number 5.
    std::vector<std::pair<std::string, bool>> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        // A # starts a comment only where a word would begin; in a#b it is part of the word.
        if (i >= line.size() || line[i] == '#') break;
        if (line[i] == '"') {
            // There are no escapes: the next quote ends the word, and "" gives an empty quoted
            // word.
            const std::size_t end = line.find('"', i + 1);
            if (end == std::string::npos) throw ScriptError("unclosed quote");
            out.emplace_back(line.substr(i + 1, end - i - 1), true);
            // Reading resumes right after the closing quote, so "a"b makes two words without a
            // space between them.
            i = end + 1;
        } else {
            std::size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
            out.emplace_back(line.substr(i, end - i), false);
            i = end;
        }
    }
    return out;
}

double number(const std::string& s, const char* what) {
    // A time that is not a finite number would break the ordering of the actions.
    if (auto v = parseSeconds(s)) return *v;
    throw ScriptError(std::string("expected ") + what + " (a number >= 0), got \"" + s + "\"");
}

double signedNumber(const std::string& s, const char* what) {
    try {
        std::size_t used = 0;
        const double v = std::stod(s, &used);
        // The empty error only jumps to the catch below, which gives every failure the same
        // message. `used` exposes a tail, as in "3px".
        if (used != s.size() || !std::isfinite(v)) throw ScriptError("");
        return v;
    } catch (...) {
        throw ScriptError(std::string("expected ") + what + ", got \"" + s + "\"");
    }
}

// The whole word must be a decimal int: -5 passes, while +5, 5x and 2147483648 do not.
bool parseInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Quotes decide the kind. An unquoted word that is no integer is an error rather than text, so a
// mistyped number cannot turn into a string.
void setValue(ScriptAction& a, const std::string& value, bool quoted) {
    if (quoted) {
        a.isString = true;
        a.text = value;
    } else if (!parseInt(value, a.number)) {
        throw ScriptError("\"" + value + "\" is not a 32-bit integer (quote a string value)");
    }
}

}  // namespace

// from_chars also reads "inf" and "nan", hence the isfinite test. "1e3" gives 1000; "5s", "-1" and
// empty text give nullopt.
std::optional<double> parseSeconds(std::string_view text) {
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < 0) return std::nullopt;
    return v;
}

std::vector<ScriptAction> parseScript(const std::string& text, const std::string& name) {
    std::vector<ScriptAction> actions;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        try {
            const auto w = words(line);
            // Blank and comment lines are skipped after lineNo has counted them, so reported
            // numbers match the file.
            if (w.empty()) continue;
            // The size test makes w[0] to w[2] valid; a verb's arguments start at w[3].
            if (w.size() < 3 || w[0].first != "at") throw ScriptError("expected \"at SECONDS ACTION ...\"");
            ScriptAction a;
            a.line = lineNo;
            a.at = number(w[1].first, "a time in seconds");
            a.verb = w[2].first;
            const std::size_t args = w.size() - 3;
            // Each branch calls this before it indexes its arguments. The count is exact: "hold"
            // needs 2, so w[3] and w[4] exist and an extra word is an error.
            auto need = [&](std::size_t n, const char* usage) {
                if (args != n) throw ScriptError(std::string("usage: at SECONDS ") + usage);
            };
            if (a.verb == "hold") {
                need(2, "hold BUTTON SECONDS");
                a.target = w[3].first;
                a.duration = number(w[4].first, "a hold time in seconds");
            } else if (a.verb == "tap") {
                need(1, "tap BUTTON");
                a.target = w[3].first;
            } else if (a.verb == "click" || a.verb == "aim") {
                need(1, a.verb == "click" ? "click OBJECT-PATH" : "aim OBJECT");
                a.target = w[3].first;
            } else if (a.verb == "clock") {
                need(1, "clock 2024-02-04T10:00:00+08:00");
                a.target = w[3].first;
                std::string why;
                // Parsed here only to report a bad time early. The action keeps the text, which is
                // parsed again when it is carried out.
                if (!parseClockSetting(a.target, &why)) throw ScriptError("clock " + a.target + ": " + why);
            } else if (a.verb == "set") {
                need(2, "set KEY VALUE");
                a.target = w[3].first;
                setValue(a, w[4].first, w[4].second);
            } else if (a.verb == "field") {
                need(3, "field OBJECT CLASS.FIELD VALUE");
                a.target = w[3].first;
                a.member = w[4].first;
                // Only the dot can be checked at this point; the object and the field are looked
                // up when the action runs.
                if (a.member.find('.') == std::string::npos)
                    throw ScriptError("expected CLASS.FIELD, got \"" + a.member + "\"");
                // Unlike "set", the value stays text even when unquoted, and isString passes on
                // whether it had quotes.
                a.text = w[5].first;
                a.isString = w[5].second;
            } else if (a.verb == "focus") {
                need(1, "focus 0|1");
                if (w[3].first != "0" && w[3].first != "1") throw ScriptError("usage: at SECONDS focus 0|1");
                a.number = w[3].first == "1" ? 1 : 0;
            } else if (a.verb == "drag") {
                need(4, "drag OBJECT DX DY SECONDS");
                a.target = w[3].first;
                a.dx = signedNumber(w[4].first, "a distance in UI units");
                a.dy = signedNumber(w[5].first, "a distance in UI units");
                a.duration = number(w[6].first, "a drag time in seconds");
            } else if (a.verb == "load") {
                need(1, "load SCENE");
                a.target = w[3].first;
            } else {
                throw ScriptError("unknown action \"" + a.verb +
                                  "\" (hold, tap, click, aim, set, clock, field, focus, drag, load)");
            }
            actions.push_back(std::move(a));
        } catch (const ScriptError& e) {
            // Adds the place to whatever the line threw, giving "NAME:3: ..." for the third line.
            throw ScriptError(name + ":" + std::to_string(lineNo) + ": " + e.what());
        }
    }
    // Stable: equal times keep file order.
    std::stable_sort(actions.begin(), actions.end(),
                     [](const ScriptAction& x, const ScriptAction& y) { return x.at < y.at; });
    return actions;
}

// Splits at the first '=', so the value may contain more of them: K="a=b" sets K to a=b. An empty
// key is rejected.
ScriptAction parseSetOption(const std::string& option) {
    const std::size_t eq = option.find('=');
    if (eq == std::string::npos || eq == 0) throw ScriptError("--set " + option + ": expected KEY=VALUE");
    ScriptAction a;
    a.verb = "set";
    a.target = option.substr(0, eq);
    std::string value = option.substr(eq + 1);
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
    try {
        setValue(a, quoted ? value.substr(1, value.size() - 2) : value, quoted);
    } catch (const ScriptError& e) {
        throw ScriptError("--set " + option + ": " + e.what());
    }
    return a;
}

}  // namespace duskfall
