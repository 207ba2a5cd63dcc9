#pragma once
// Plays the runs of a balance plan on worker threads: one engine per run, each on its
// own memory store, nothing shared between workers but the queue's counter. The rows
// come back in the order the runs were asked for, whichever worker finished first.

#include <cstddef>
#include <functional>
#include <vector>

#include "app/balance_csv.h"
#include "app/balance_plan.h"

namespace duskfall {

/// Plays one run of the plan (the autopilot, until the result or the cap).
BalanceRow playBalanceRun(const BalancePlan& plan, const BalanceRun& run);

struct BalanceProgress {
    std::size_t done = 0;
    std::size_t total = 0;
    double elapsedSeconds = 0;
};

/// Plays `runs` (numbers of the plan's runs) on `jobs` threads (at least 1). `progress`,
/// when given, is called on the calling thread about four times a second and once at
/// the end. A run that fails stops the others and its error is rethrown.
std::vector<BalanceRow> playBalanceRuns(const BalancePlan& plan, const std::vector<std::size_t>& runs, int jobs,
                                        const std::function<void(const BalanceProgress&)>& progress = {});

/// "412/900 runs, 37.5 runs/s, 13 s left"
std::string progressText(const BalanceProgress& p);

}  // namespace duskfall
