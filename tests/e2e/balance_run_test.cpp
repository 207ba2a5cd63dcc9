// Balance runs of the shipped House level: the same rows whatever the number of
// worker threads, and the same rows from four shards run through GNU parallel and
// merged as from one process.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "app/balance_runner.h"
#include "tests/e2e/run_binary.h"

namespace duskfall {
namespace {

namespace fs = std::filesystem;

/// Small on purpose: CI plays it on two cores.
BalancePlan shortPlan() {
    BalancePlan plan;
    plan.levels = {1, 2};
    plan.modes = {BalanceMode::Normal, BalanceMode::Survival};
    plan.seeds = 2;
    plan.capSeconds = 12;
    return plan;
}

std::vector<std::string> linesWithoutWall(const std::vector<BalanceRow>& rows) {
    std::vector<std::string> out;
    out.reserve(rows.size());
    for (const BalanceRow& r : rows) out.push_back(balanceCsvLine(r, false));
    return out;
}

/// The CSV's lines with the last column (wall seconds) cut off.
std::vector<std::string> csvWithoutWall(const fs::path& file) {
    std::istringstream in(test::readFile(file));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line[0] == '#' ? line : line.substr(0, line.rfind(',')));
    return out;
}

TEST(BalanceRunTest, RowsAreTheSameOnOneThreadAndOnMany) {
    const BalancePlan plan = shortPlan();
    const std::vector<std::size_t> runs = plan.runsOf(Shard{});
    std::vector<BalanceProgress> reports;
    const std::vector<BalanceRow> one = playBalanceRuns(plan, runs, 1);
    const std::vector<BalanceRow> many =
        playBalanceRuns(plan, runs, 4, [&](const BalanceProgress& p) { reports.push_back(p); });
    EXPECT_EQ(linesWithoutWall(many), linesWithoutWall(one));
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().done, runs.size());
    EXPECT_EQ(reports.back().total, runs.size());
    for (const BalanceRow& r : one) {
        SCOPED_TRACE(balanceCsvLine(r));
        EXPECT_EQ(r.target, 200 * r.run.level + 500);
        if (r.outcome == "timeout") {
            EXPECT_DOUBLE_EQ(r.timeToResult, plan.capSeconds);
            EXPECT_EQ(r.frames, static_cast<std::uint64_t>(plan.capSeconds * 60));
        } else {
            EXPECT_LT(r.timeToResult, plan.capSeconds);
            EXPECT_EQ(r.outcome == "win", r.score >= r.target);
        }
        // At the CSV's precision: the rows read back give the same report.
        BalanceRow back = r;
        std::istringstream cells(balanceCsvLine(r));
        std::string cell;
        for (int column = 0; column <= 10 && std::getline(cells, cell, ','); ++column)
            if (column == 9) back.playerDamage = std::stod(cell);
            else if (column == 10) back.timeToResult = std::stod(cell);
        EXPECT_EQ(back.playerDamage, r.playerDamage);
        EXPECT_EQ(back.timeToResult, r.timeToResult);
        EXPECT_GE(r.playerHits, 0);
        EXPECT_GE(r.kills, 0);
    }
}

TEST(BalanceRunTest, FourShardsThroughGnuParallelMergeIntoTheSingleRunsRows) {
    if (std::system("parallel --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "GNU parallel is not installed (tools/setup)";
    test::TempDir tmp{"duskfall-shards"};
    const fs::path& dir = tmp.path();
    const std::string plan = "--levels 1-2 --modes normal,survival --seeds 2 --cap 12";
    const test::BinaryRun single = test::runDuskfall("balance " + plan + " --out " + test::quoted(dir / "single"));
    ASSERT_EQ(single.code, 0) << single.out;
    // Not a terminal: the result alone, no progress line.
    EXPECT_EQ(single.out.find("runs/s"), std::string::npos) << single.out;
    EXPECT_NE(single.out.find("8 runs"), std::string::npos) << single.out;

    const std::string shards = "parallel --will-cite --halt now,fail=1 " + std::string(DUSKFALL_BINARY) + " balance " +
                               plan + " --jobs 1 --shard {}/4 --out " + test::quoted(dir / "shards") +
                               " ::: 0 1 2 3 2>&1";
    ASSERT_EQ(std::system(shards.c_str()), 0);
    std::string files;
    for (int i = 0; i < 4; ++i)
        files += " " + test::quoted(dir / "shards" / ("shard-" + std::to_string(i) + "-of-4.csv"));
    const test::BinaryRun merged =
        test::runDuskfall("balance merge" + files + " --out " + test::quoted(dir / "merged"));
    ASSERT_EQ(merged.code, 0) << merged.out;

    const std::vector<std::string> expected = csvWithoutWall(dir / "single" / "runs.csv");
    ASSERT_EQ(expected.size(), 2u + 8);  // the plan line, the header, a row per run
    EXPECT_EQ(csvWithoutWall(dir / "merged" / "runs.csv"), expected);
    for (const char* f : {"summary.csv", "win_rate.svg", "time_to_result.svg", "score_vs_time.svg", "report.html"})
        EXPECT_EQ(test::readFile(dir / "merged" / f), test::readFile(dir / "single" / f)) << f;
}

}  // namespace
}  // namespace duskfall
