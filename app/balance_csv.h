#pragma once
// The rows of `duskfall balance`: one per run, as CSV.
//
//   # plan levels=1-9 modes=normal,survival maps=0 seeds=50 first-seed=1 cap=600
//   seed,mode,map,level,outcome,score,target,kills,player_hits,player_damage,time_to_result,frames,wall_seconds
//   1,normal,0,1,loss,0,700,11,293,0.0,306.150,18369,0.527
//
// Every column but the last depends on the run's plan alone: the same plan gives the
// same rows on any machine, in one process or in shards. `wall_seconds` is the only
// measurement of the machine. Lines starting with '#' are comments (the plan line, and
// "# shard I/N" in a shard's file).

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/balance_plan.h"

namespace duskfall {

struct BalanceRow {
    BalanceRun run;
    std::string outcome;  ///< win, loss, or timeout (no result within the cap)
    int score = 0;
    int target = 0;
    int kills = 0;            ///< -1 without a wave manager
    int playerHits = 0;       ///< -1 without a player state
    double playerDamage = 0;  ///< hit points the hits took (or would have, unhurt)
    double timeToResult = 0;  ///< run seconds until the result (the cap for a timeout)
    std::uint64_t frames = 0;
    double wallSeconds = 0;
};

/// `v` with that many decimals ("%.*f"): how the rows and the report print numbers.
std::string fixedText(double v, int decimals);

/// The CSV header line.
std::string balanceCsvHeader();
/// One row as CSV, without the line break. With `withWall` false the last column is
/// left out (what two runs of a plan are compared on).
std::string balanceCsvLine(const BalanceRow& row, bool withWall = true);

void writeBalanceCsv(std::ostream& out, const std::string& planLine, const std::vector<BalanceRow>& rows,
                     const std::string& shardLine = {});

struct BalanceCsv {
    std::string planLine;
    std::vector<BalanceRow> rows;
};
/// Reads a file writeBalanceCsv wrote; `plan` maps rows back to run numbers. Throws
/// CommandError naming the file and line.
BalanceCsv readBalanceCsv(const std::string& file);

}  // namespace duskfall
