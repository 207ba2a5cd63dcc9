#pragma once
// The report of a balance plan: a summary per level (for each mode and map), three
// SVG plots - the win rate per level, the time to result per level as a distribution
// (box plots), the score against the time to result - and a short HTML page that
// shows them with the summary table. Written from the rows alone, so one machine's
// rows and the merged rows of shards give the same report.

#include <filesystem>
#include <string>
#include <vector>

#include "app/balance_csv.h"

namespace duskfall {

struct LevelSummary {
    BalanceMode mode = BalanceMode::Normal;
    int map = 0;
    int level = 0;
    int runs = 0, wins = 0, losses = 0, timeouts = 0;
    double winRate = 0;  ///< wins / runs
    double meanScore = 0;
    double meanTime = 0;  ///< time to result, seconds
    double medianTime = 0;
    double meanKills = 0;  ///< over runs with a wave manager
    double meanDamage = 0;
};

/// One summary per (mode, map, level), in the order the rows first name them.
std::vector<LevelSummary> summarise(const std::vector<BalanceRow>& rows);

std::string summaryCsv(const std::vector<LevelSummary>& summaries);
/// A fixed-width table for the terminal.
std::string summaryTable(const std::vector<LevelSummary>& summaries);

std::string winRatePlot(const std::vector<BalanceRow>& rows);
std::string timeToResultPlot(const std::vector<BalanceRow>& rows);
std::string scoreAgainstTimePlot(const std::vector<BalanceRow>& rows);
std::string reportHtml(const std::string& planLine, const std::vector<LevelSummary>& summaries, std::size_t runCount);

/// Writes runs.csv, summary.csv, win_rate.svg, time_to_result.svg,
/// score_vs_time.svg and report.html into `dir` (made when missing). Throws
/// CommandError when a file cannot be written.
void writeBalanceReport(const std::filesystem::path& dir, const std::string& planLine,
                        const std::vector<BalanceRow>& rows);

}  // namespace duskfall
