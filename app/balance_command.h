#pragma once
// `duskfall balance`: plays N seeds of each chosen level, mode and map with the
// autopilot on all cores and writes the rows (CSV), a summary per level, SVG plots and
// an HTML report; `--shard` plays one part of the plan (batch jobs), `balance merge`
// puts the parts' CSVs back together into the same report.

#include <string>
#include <vector>

#include "app/balance_csv.h"

namespace CLI {
class App;
}

namespace duskfall {

struct BalanceOptions {
    std::string levels = "1";
    std::string modes = "normal";
    std::string maps = "0";
    int seeds = 10;
    std::uint64_t firstSeed = 1;
    double cap = 600;
    std::vector<std::string> sets;
    std::string scriptFile;
    int jobs = 0;       ///< 0: every core
    std::string shard;  ///< I/N, auto, auto/N; empty: the whole plan
    std::string out = "balance";
    std::string content;
    bool merge = false;  ///< `balance merge FILE...`
    std::vector<std::string> mergeFiles;
};

void addBalanceCommand(CLI::App& app, BalanceOptions& options);
/// The plan the options describe, checked against the content. Throws CommandError.
BalancePlan balancePlanFromOptions(const BalanceOptions& options);
/// Combines shard CSVs: every run of their common plan exactly once. Throws
/// CommandError naming what is missing, doubled or foreign.
BalanceCsv mergeBalanceCsvs(const std::vector<std::string>& files);
/// Returns the exit code.
int runBalance(const BalanceOptions& options);

}  // namespace duskfall
