/*
 * Defines what a balance plan contains and how its runs are numbered, split and written down. A
 * run number is decoded into level, mode, map and seed, a shard selects every N-th number, and
 * runPlan turns one run into the settings of a headless game. The plan also writes itself as one
 * line of text and can be rebuilt from it, which lets a merge work out the expected runs from the
 * CSVs alone. Lists of numbers and shard options are parsed here too, with range checks that the
 * numbering and the casts to int depend on.
 */
#include "app/balance_plan.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "app/app_options.h"
#include "game/common/store_keys.h"

namespace duskfall {

namespace {

// `out` may already be changed when this returns false, as "12x" stores 12 before failing, so
// callers must check the result first.
bool parseWhole(std::string_view s, long long& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

/// Writes the keys the menus write for a mode before "Loading" opens the level.
void addModeKeys(std::vector<ScriptAction>& sets, BalanceMode mode, int map, int level) {
    // Builds the same kind of action as a --set option, so the mode's keys and the user's can
    // share one list.
    auto set = [&](std::string_view key, int value) {
        ScriptAction a;
        a.verb = "set";
        a.target = std::string(key);
        a.number = value;
        sets.push_back(std::move(a));
    };
    set(keys::Map, map);
    set(keys::Level, level);
    switch (mode) {
        case BalanceMode::Normal:
            set(keys::Easy, 1);  // the zombie group, the map screen's first toggle
            break;
        case BalanceMode::NonStop:
            set(keys::NonStopMode, 1);
            set(keys::Easy, 1);
            break;
        case BalanceMode::Survival:
            // The survival button: every enemy group, the wave number as the level.
            set(keys::SurvivalMode, 1);
            for (std::string_view k : {keys::Easy1, keys::Robot1, keys::Morva1, keys::Alien1}) set(k, 1);
            break;
        case BalanceMode::Assault: set(keys::Assault, 1); break;
    }
}

/// Plan-line words hold no spaces: '%' and ' ' are escaped.
std::string escapeWord(const std::string& s) {
    // '%' is escaped as well, so that a literal "%20" in a value is not read back as a space: it
    // is written as "%2520".
    std::string out;
    for (char c : s) {
        if (c == '%') out += "%25";
        else if (c == ' ') out += "%20";
        else if (c == '\n') out += "%0A";
        else out += c;
    }
    return out;
}

// Decodes in one pass and never looks at its own output again, so "%2520" gives "%20" and not a
// space. Unknown codes are kept as they are.
std::string unescapeWord(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A '%' with fewer than two characters after it cannot be a code and is copied as it
        // stands.
        if (s[i] == '%' && i + 2 < s.size()) {
            const std::string code = s.substr(i + 1, 2);
            if (code == "25") out += '%';
            else if (code == "20") out += ' ';
            else if (code == "0A") out += '\n';
            else out += s.substr(i, 3);
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t h = 1469598103934665603ull;
    // Read as unsigned so that bytes above 127 give the same hash whether or not plain char is
    // signed on the platform.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// %g leaves out trailing zeros, so a cap given as 600 or 600.0 gives the same plan line.
std::string formatSeconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", s);
    return buf;
}

}  // namespace

const char* balanceModeName(BalanceMode mode) {
    switch (mode) {
        case BalanceMode::Normal: return "normal";
        case BalanceMode::NonStop: return "non-stop";
        case BalanceMode::Survival: return "survival";
        case BalanceMode::Assault: return "assault";
    }
    // Reached only for a value outside the enum.
    return "normal";
}

std::optional<BalanceMode> balanceModeFromName(const std::string& name) {
    if (name == "normal") return BalanceMode::Normal;
    // Both spellings give one mode, and the plan line is written from the mode, so shards started
    // with different spellings still merge.
    if (name == "non-stop" || name == "nonstop") return BalanceMode::NonStop;
    if (name == "survival") return BalanceMode::Survival;
    if (name == "assault") return BalanceMode::Assault;
    return std::nullopt;
}

EnvLookup processEnvironment() {
    return [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        // getenv returns null for an unset variable, and a std::string must not be built from
        // null.
        return v ? v : "";
    };
}

// Finds index and count separately, from the text or the scheduler, and checks their ranges once
// at the end. A Slurm array 1-8 running task 3 gives index 3 - 1 = 2 of 8.
Shard parseShard(const std::string& text, const EnvLookup& env) {
    auto fail = [&](const std::string& why) -> CommandError { return CommandError("--shard " + text + ": " + why); };
    const std::size_t slash = text.find('/');
    // Without a slash, `slash` is npos and substr returns the whole text.
    const std::string indexPart = text.substr(0, slash);
    const std::string countPart = slash == std::string::npos ? "" : text.substr(slash + 1);
    // -1 stands for "not given" and fails the range checks below, so "3/" with its empty count is
    // refused there.
    long long index = -1, count = -1;
    if (indexPart == "auto") {
        const std::string slurm = env("SLURM_ARRAY_TASK_ID");
        const std::string kube = env("JOB_COMPLETION_INDEX");
        // Slurm's variable is tried first, so it decides when both are set.
        if (!slurm.empty()) {
            long long min = 0;
            const std::string minText = env("SLURM_ARRAY_TASK_MIN");
            if (!parseWhole(slurm, index) || (!minText.empty() && !parseWhole(minText, min)))
                throw fail("SLURM_ARRAY_TASK_ID=" + slurm + " is not a task number");
            // Arrays need not start at 0, but shards do.
            index -= min;
            const std::string slurmCount = env("SLURM_ARRAY_TASK_COUNT");
            // Slurm's own count is read only when none was given; with "auto/N" the N is used.
            if (countPart.empty() && !parseWhole(slurmCount, count))
                throw fail("SLURM_ARRAY_TASK_COUNT is not set; give the count as --shard auto/N");
        } else if (!kube.empty()) {
            if (!parseWhole(kube, index)) throw fail("JOB_COMPLETION_INDEX=" + kube + " is not an index");
            if (countPart.empty())
                throw fail("a Kubernetes job does not say its completions; give them as --shard auto/N");
        } else {
            throw fail("neither SLURM_ARRAY_TASK_ID nor JOB_COMPLETION_INDEX is set");
        }
    } else if (slash == std::string::npos || !parseWhole(indexPart, index)) {
        throw fail("expected I/N (shard I of N, counted from 0), auto or auto/N");
    }
    if (!countPart.empty() && !parseWhole(countPart, count)) throw fail("expected a shard count after '/'");
    // The upper limit also keeps both numbers within int for the casts below.
    if (count < 1 || count > 1000000) throw fail("the shard count must be at least 1");
    // Indexes end at count - 1, so "8/8" is refused: counting from 1 would leave shard 0 unplayed.
    if (index < 0 || index >= count)
        throw fail("shard " + std::to_string(index) + " is not one of 0.." + std::to_string(count - 1));
    return Shard{static_cast<int>(index), static_cast<int>(count)};
}

std::vector<int> parseNumberList(const std::string& text, const char* what, int min, int max) {
    std::vector<int> out;
    auto fail = [&](const std::string& why) -> CommandError {
        return CommandError(std::string(what) + " " + text + ": " + why);
    };
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        // The search starts at the second character, so a leading minus is a sign: "-3" is one
        // number, and "-3--1" splits at its second dash.
        const std::size_t dash = item.find('-', 1);
        long long from = 0, to = 0;
        // The comma expression sets `to` and yields true, which makes a single number a range of
        // one.
        const bool ok = dash == std::string::npos ? parseWhole(item, from) && (to = from, true)
                                                  : parseWhole(std::string_view(item).substr(0, dash), from) &&
                                                        parseWhole(std::string_view(item).substr(dash + 1), to);
        if (!ok) throw fail("expected numbers and ranges like 1-9,12");
        if (from > to) throw fail("range " + item + " runs backwards");
        // Tested before the range is expanded, so a huge range cannot fill memory and the cast to
        // int below fits. With `from` not above `to`, checking the two ends covers the values
        // between.
        if (from < min || to > max)
            throw fail("values must lie in " + std::to_string(min) + ".." + std::to_string(max));
        for (long long v = from; v <= to; ++v) {
            // Overlaps count as repeats too: "1-3,2" fails at the second 2.
            for (int seen : out)
                if (seen == v) throw fail(std::to_string(v) + " is listed twice");
            out.push_back(static_cast<int>(v));
        }
    }
    if (out.empty()) throw fail("the list is empty");
    return out;
}

// Joins neighbours that rise by one and keeps the order: 1,2,3,5 becomes "1-3,5" and 3,1,2 becomes
// "3,1-2".
std::string numberListText(const std::vector<int>& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size();) {
        std::size_t j = i;
        while (j + 1 < values.size() && values[j + 1] == values[j] + 1) ++j;
        if (!out.empty()) out += ",";
        out += std::to_string(values[i]);
        if (j > i) out += "-" + std::to_string(values[j]);
        i = j + 1;
    }
    return out;
}

// A negative seed count is taken as 0, because the cast to size_t would turn it into a huge
// number.
std::size_t BalancePlan::runCount() const {
    return levels.size() * modes.size() * maps.size() * static_cast<std::size_t>(seeds > 0 ? seeds : 0);
}

// Takes the number apart like mixed-radix digits, with the seed changing fastest and the level
// slowest. With levels 1,2, modes normal,survival, maps 0,1 and 10 seeds from 1, run 57 has seed 1
// + 7 = 8, leaving 5; 5 % 2 gives map 1, leaving 2; 2 % 2 gives normal, leaving 1, which is level
// 2.
BalanceRun BalancePlan::run(std::size_t index) const {
    BalanceRun r;
    r.index = index;
    std::size_t rest = index;
    const std::size_t perSeed = static_cast<std::size_t>(seeds);
    r.seed = firstSeed + rest % perSeed;
    rest /= perSeed;
    r.map = maps[rest % maps.size()];
    rest /= maps.size();
    r.mode = modes[rest % modes.size()];
    rest /= modes.size();
    // There is no modulo here, so an index of runCount() or more would read past the end of the
    // levels.
    r.level = levels[rest];
    return r;
}

std::vector<std::size_t> BalancePlan::runsOf(const Shard& shard) const {
    std::vector<std::size_t> out;
    // Shard 1 of 4 in a plan of 10 runs gets 1, 5 and 9. A shard index beyond the last run gives
    // an empty list. The count must be at least 1, or the step of 0 would never end the loop.
    for (std::size_t i = static_cast<std::size_t>(shard.index); i < runCount();
         i += static_cast<std::size_t>(shard.count))
        out.push_back(i);
    return out;
}

RunPlan BalancePlan::runPlan(const BalanceRun& r) const {
    RunPlan plan;
    plan.scene = "Loading";
    plan.seed = r.seed;
    plan.seconds = capSeconds;
    plan.until = "result";
    plan.autopilot = true;
    plan.content = content;
    addModeKeys(plan.sets, r.mode, r.map, r.level);
    // The user's writes follow the mode's keys in the list, in the order they were given.
    plan.sets.insert(plan.sets.end(), sets.begin(), sets.end());
    plan.scriptText = scriptText;
    // Without a script the default name of RunPlan stays in place.
    if (!scriptName.empty()) plan.scriptName = scriptName;
    return plan;
}

// This text is the identity of a plan: merging accepts shards only if their lines are equal.
// Whatever changes the rows has to show up here.
std::string BalancePlan::planLine() const {
    std::string modeList;
    for (BalanceMode m : modes) modeList += (modeList.empty() ? "" : ",") + std::string(balanceModeName(m));
    std::string line = "# plan levels=" + numberListText(levels) + " modes=" + modeList +
                       " maps=" + numberListText(maps) + " seeds=" + std::to_string(seeds) +
                       " first-seed=" + std::to_string(firstSeed) + " cap=" + formatSeconds(capSeconds);
    // The quotes keep the text "5" apart from the number 5.
    for (const ScriptAction& s : sets)
        line += " set=" + escapeWord(s.target + "=" + (s.isString ? "\"" + s.text + "\"" : std::to_string(s.number)));
    if (!scriptText.empty() || !scriptName.empty()) {
        // Sixteen hex digits and the terminator. The hash stands in for the script's text, so
        // shards played with different versions of a script of the same name do not pass as one
        // plan.
        char hash[17];
        std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a(scriptText)));
        line += " script=" + escapeWord(scriptName) + " script-hash=" + hash;
    }
    return line;
}

BalancePlan BalancePlan::fromPlanLine(const std::string& line) {
    const std::string prefix = "# plan ";
    if (line.rfind(prefix, 0) != 0) throw CommandError("not a balance plan line: " + line);
    BalancePlan plan;
    plan.sets.clear();
    std::stringstream in(line.substr(prefix.size()));
    std::string word;
    // One flag for each required entry, in the order levels, modes, maps, seeds, first-seed, cap.
    bool seen[6] = {};
    while (in >> word) {
        // Splits at the first '=', so in set=KEY=VALUE the second one stays in the value.
        const std::size_t eq = word.find('=');
        if (eq == std::string::npos) throw CommandError("plan line: \"" + word + "\" is not KEY=VALUE");
        const std::string key = word.substr(0, eq);
        // Unescaping comes after the line was split at spaces, so an escaped space cannot break a
        // word in two.
        const std::string value = unescapeWord(word.substr(eq + 1));
        long long n = 0;
        if (key == "levels") {
            plan.levels = parseNumberList(value, "plan levels", 1, 1000000);
            seen[0] = true;
        } else if (key == "modes") {
            plan.modes.clear();
            std::stringstream names(value);
            std::string name;
            while (std::getline(names, name, ','))
                if (auto m = balanceModeFromName(name)) plan.modes.push_back(*m);
                else throw CommandError("plan line: unknown mode " + name);
            seen[1] = !plan.modes.empty();
        } else if (key == "maps") {
            plan.maps = parseNumberList(value, "plan maps", 0, 1000000);
            seen[2] = true;
        } else if (key == "seeds") {
            if (!parseWhole(value, n) || n < 1) throw CommandError("plan line: seeds=" + value);
            plan.seeds = static_cast<int>(n);
            seen[3] = true;
        } else if (key == "first-seed") {
            if (!parseWhole(value, n) || n < 0) throw CommandError("plan line: first-seed=" + value);
            plan.firstSeed = static_cast<std::uint64_t>(n);
            seen[4] = true;
        } else if (key == "cap") {
            char* end = nullptr;
            plan.capSeconds = std::strtod(value.c_str(), &end);
            // Refuses both a value with no number at all and one with text left after the number.
            if (end == value.c_str() || *end) throw CommandError("plan line: cap=" + value);
            seen[5] = true;
        } else if (key == "set") {
            try {
                plan.sets.push_back(parseSetOption(value));
            } catch (const ScriptError& e) {
                throw CommandError(std::string("plan line: ") + e.what());
            }
        } else if (key == "script") {
            // The hash entry is accepted but not stored, so planLine() on this plan would not
            // repeat a script's hash. That is why a merge keeps the original line for its report.
            plan.scriptName = value;
        } else if (key != "script-hash") {
            throw CommandError("plan line: unknown entry " + key);
        }
    }
    // Without this check a missing entry would silently keep the plan's default, and a merge would
    // expect the wrong runs.
    for (bool s : seen)
        if (!s) throw CommandError("plan line lacks one of levels, modes, maps, seeds, first-seed, cap: " + line);
    return plan;
}

}  // namespace duskfall
