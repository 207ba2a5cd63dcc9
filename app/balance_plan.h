#pragma once
// The plan of `duskfall balance`: which levels, modes, maps and seeds to play, each
// run a fresh headless level with the autopilot, from an empty store, until the level's
// result or a cap on run time.
//
// The runs of a plan are numbered in one fixed order (level, then mode, then map, then
// seed); that order is the order of the CSV's rows, so a plan played on one machine
// and the same plan played as shards and merged give the same rows. Shard I of N
// (0-based) plays the runs whose number modulo N is I, so every shard gets a share of
// every level.
//
// A plan writes itself as one line ("# plan levels=1-9 modes=normal,survival ...")
// at the top of its CSV, which is how `balance merge` knows which runs to expect.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/sim_run.h"

namespace duskfall {

/// The modes a balance run can put a level in (as the menus write their flags).
enum class BalanceMode { Normal, NonStop, Survival, Assault };

const char* balanceModeName(BalanceMode mode);
/// "normal", "non-stop" (or "nonstop"), "survival", "assault"; nothing otherwise.
std::optional<BalanceMode> balanceModeFromName(const std::string& name);

/// One run of a plan.
struct BalanceRun {
    std::size_t index = 0;  ///< position in the plan's order
    int level = 1;
    BalanceMode mode = BalanceMode::Normal;
    int map = 0;
    std::uint64_t seed = 1;
};

/// Which part of a plan this process plays.
struct Shard {
    int index = 0;  ///< 0-based
    int count = 1;
    bool all() const { return count == 1; }
};

/// Reads an environment variable; empty when unset (tests pass their own).
using EnvLookup = std::function<std::string(const char* name)>;
EnvLookup processEnvironment();

/// `--shard` values: "I/N" (shard I of N, 0-based), "auto" (index and count from the
/// batch scheduler: a Slurm array task's SLURM_ARRAY_TASK_ID minus SLURM_ARRAY_TASK_MIN
/// and SLURM_ARRAY_TASK_COUNT), "auto/N" (the index from the scheduler - Slurm, or a
/// Kubernetes indexed job's JOB_COMPLETION_INDEX - the count given). Throws CommandError.
Shard parseShard(const std::string& text, const EnvLookup& env);

struct BalancePlan {
    std::vector<int> levels{1};
    std::vector<BalanceMode> modes{BalanceMode::Normal};
    std::vector<int> maps{0};
    int seeds = 10;                  ///< seeds per level, mode and map
    std::uint64_t firstSeed = 1;     ///< seeds firstSeed .. firstSeed + seeds - 1
    double capSeconds = 600;         ///< run time after which a level counts as a timeout
    std::vector<ScriptAction> sets;  ///< store writes before every run (after the mode's)
    std::string scriptText;          ///< a script every run plays (e.g. a shop loadout)
    std::string scriptName;          ///< its file name, for the plan line
    std::string content;             ///< content folder; not part of the plan line

    std::size_t runCount() const;
    /// The run with that number (0 <= index < runCount()).
    BalanceRun run(std::size_t index) const;
    /// The numbers of the runs a shard plays, in order.
    std::vector<std::size_t> runsOf(const Shard& shard) const;
    /// The headless run of one balance run.
    RunPlan runPlan(const BalanceRun& run) const;

    /// "# plan levels=1-9 modes=normal,survival maps=0 seeds=50 first-seed=1 cap=600 ..."
    std::string planLine() const;
    /// The plan a plan line describes (sets and script identity included; the script's
    /// text is not in the line, so the plan it gives plays no script). Throws CommandError.
    static BalancePlan fromPlanLine(const std::string& line);
};

/// "1-9", "1,3,5-7": a list of whole numbers in [min, max], kept in the order given,
/// no repeats. Throws CommandError naming `what`.
std::vector<int> parseNumberList(const std::string& text, const char* what, int min, int max);
/// The shortest text parseNumberList reads back as the same list.
std::string numberListText(const std::vector<int>& values);

}  // namespace duskfall
