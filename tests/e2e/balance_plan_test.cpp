// The balance plan, its shards, the CSV rows, merging shards and the report built
// from rows (no runs played here: rows are made up to show each rule).

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "app/app_options.h"
#include "app/balance_command.h"
#include "app/balance_csv.h"
#include "app/balance_plan.h"
#include "app/balance_report.h"
#include "app/svg_plot.h"
#include "tests/e2e/run_binary.h"

namespace duskfall {
namespace {

namespace fs = std::filesystem;

// Follows a balance plan from its numbered runs to the finished report, without playing a game. A
// plan maps an index to a level, mode, map and seed, shards divide those indexes, and rows made
// from the index are written to CSV, read back, merged, summarised and plotted. The plan line ties
// these steps together: it heads each CSV, and merging uses it to refuse files of another plan.
// Most tests start from the plan built here, whose 3 levels, 2 modes, 2 maps and 3 seeds give 36
// runs.
BalancePlan smallPlan() {
    BalancePlan plan;
    plan.levels = {1, 2, 5};
    plan.modes = {BalanceMode::Normal, BalanceMode::Survival};
    plan.maps = {0, 1};
    plan.seeds = 3;
    plan.firstSeed = 7;
    plan.capSeconds = 90;
    return plan;
}

// Only the run, outcome, score and time vary; the other values are fixed so that tests can spell
// out whole CSV lines. Frames follow from the time at 60 a second, so 20 seconds give 1200.
BalanceRow rowOf(const BalanceRun& run, const std::string& outcome, int score, double time) {
    BalanceRow r;
    r.run = run;
    r.outcome = outcome;
    r.score = score;
    r.target = 700;
    r.kills = 3;
    r.playerHits = 4;
    r.playerDamage = 12.5;
    r.timeToResult = time;
    r.frames = static_cast<std::uint64_t>(time * 60);
    r.wallSeconds = 0.25;
    return r;
}

// Each row depends on its run index alone, so a run gets the same row whether it is made for a
// shard or for the whole plan. The merge test relies on this. Run 0 is a win with score 0 at 20 s,
// run 4 a loss with score 40 at 24 s.
std::vector<BalanceRow> rowsOf(const BalancePlan& plan, const std::vector<std::size_t>& runs) {
    std::vector<BalanceRow> rows;
    rows.reserve(runs.size());
    for (std::size_t i : runs)
        rows.push_back(
            rowOf(plan.run(i), i % 3 == 0 ? "win" : "loss", static_cast<int>(i) * 10, 20.0 + static_cast<double>(i)));
    return rows;
}

// A default Shard selects the whole plan, so its list has one entry per run.
std::vector<std::size_t> allRuns(const BalancePlan& plan) { return plan.runsOf(Shard{}); }

TEST(BalancePlanTest, RunsCoverEveryLevelModeMapAndSeedOnceInPlanOrder) {
    const BalancePlan plan = smallPlan();
    ASSERT_EQ(plan.runCount(), 3u * 2 * 2 * 3);
    std::set<std::tuple<int, int, int, std::uint64_t>> seen;
    std::tuple<std::size_t, std::size_t, std::size_t, std::uint64_t> previous{0, 0, 0, 0};
    for (std::size_t i = 0; i < plan.runCount(); ++i) {
        const BalanceRun r = plan.run(i);
        EXPECT_EQ(r.index, i);
        // The insert fails on a repeated combination. With 36 runs and no repeats, the full
        // product of levels, modes, maps and seeds is covered.
        EXPECT_TRUE(seen.insert({r.level, static_cast<int>(r.mode), r.map, r.seed}).second);
        EXPECT_GE(r.seed, 7u);
        EXPECT_LE(r.seed, 9u);
        // Level, then mode, then map, then seed.
        const auto key = std::make_tuple(
            static_cast<std::size_t>(std::find(plan.levels.begin(), plan.levels.end(), r.level) - plan.levels.begin()),
            static_cast<std::size_t>(std::find(plan.modes.begin(), plan.modes.end(), r.mode) - plan.modes.begin()),
            static_cast<std::size_t>(std::find(plan.maps.begin(), plan.maps.end(), r.map) - plan.maps.begin()), r.seed);
        // The first run has nothing before it to compare with.
        if (i > 0) {
            EXPECT_LT(previous, key);
        }
        previous = key;
    }
}

TEST(BalancePlanTest, ShardsSplitThePlanIntoDisjointBalancedParts) {
    const BalancePlan plan = smallPlan();
    // 36 gives each shard one run, and 40 is more shards than runs, so some stay empty. With 5
    // shards the limit below is 36 / 5 + 1 = 8.
    for (int count : {1, 2, 4, 5, 36, 40}) {
        SCOPED_TRACE(count);
        // Holds the shard that claimed each run, with -1 for a run not claimed yet. The check
        // inside the loop catches a run claimed twice, the count after it a run left out.
        std::vector<int> owner(plan.runCount(), -1);
        for (int i = 0; i < count; ++i) {
            const std::vector<std::size_t> runs = plan.runsOf({i, count});
            EXPECT_TRUE(std::is_sorted(runs.begin(), runs.end()));
            // Within one run of every other shard's size.
            EXPECT_LE(runs.size(), plan.runCount() / static_cast<std::size_t>(count) + 1);
            for (std::size_t r : runs) {
                EXPECT_EQ(owner[r], -1) << "run " << r << " in two shards";
                owner[r] = i;
            }
        }
        EXPECT_EQ(std::count(owner.begin(), owner.end(), -1), 0);
    }
}

TEST(BalancePlanTest, ShardSpecsReadTheBatchSchedulersVariables) {
    // Array task numbers may start above 0, so the lowest is subtracted: task 5 with minimum 3 is
    // index 2 of 4. Without a minimum the number is used as it stands. JOB_COMPLETION_INDEX brings
    // no count, so it needs the auto/N form.
    struct Case {
        std::string spec;
        std::map<std::string, std::string> env;
        int index, count;  // -1: an error naming `error`
        std::string error;
    } cases[] = {
        {"2/4", {}, 2, 4, ""},
        {"0/1", {}, 0, 1, ""},
        {"auto",
         {{"SLURM_ARRAY_TASK_ID", "5"}, {"SLURM_ARRAY_TASK_COUNT", "4"}, {"SLURM_ARRAY_TASK_MIN", "3"}},
         2,
         4,
         ""},
        {"auto", {{"SLURM_ARRAY_TASK_ID", "1"}, {"SLURM_ARRAY_TASK_COUNT", "2"}}, 1, 2, ""},
        {"auto/8", {{"JOB_COMPLETION_INDEX", "7"}}, 7, 8, ""},
        {"auto/3", {{"SLURM_ARRAY_TASK_ID", "2"}}, 2, 3, ""},
        {"4/4", {}, -1, -1, "not one of 0..3"},
        {"-1/4", {}, -1, -1, "not one of 0..3"},
        {"2", {}, -1, -1, "expected I/N"},
        {"1/0", {}, -1, -1, "at least 1"},
        {"auto", {}, -1, -1, "neither SLURM_ARRAY_TASK_ID nor JOB_COMPLETION_INDEX"},
        {"auto", {{"JOB_COMPLETION_INDEX", "1"}}, -1, -1, "auto/N"},
        {"auto", {{"SLURM_ARRAY_TASK_ID", "1"}}, -1, -1, "SLURM_ARRAY_TASK_COUNT"},
        {"auto/2", {{"JOB_COMPLETION_INDEX", "2"}}, -1, -1, "not one of 0..1"},
        {"auto/2", {{"JOB_COMPLETION_INDEX", "x"}}, -1, -1, "JOB_COMPLETION_INDEX=x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        // An unset variable reads as an empty string. The lookup is passed in, so the cases don't
        // depend on the environment the tests run in.
        const EnvLookup env = [&](const char* name) {
            auto it = c.env.find(name);
            return it == c.env.end() ? std::string() : it->second;
        };
        if (c.index >= 0) {
            const Shard s = parseShard(c.spec, env);
            EXPECT_EQ(s.index, c.index);
            EXPECT_EQ(s.count, c.count);
        } else {
            try {
                parseShard(c.spec, env);
                // ADD_FAILURE records the failure and goes on, where FAIL would leave the test and
                // skip the remaining cases.
                ADD_FAILURE() << "accepted";
            } catch (const CommandError& e) {
                EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            }
        }
    }
}

TEST(BalancePlanTest, NumberListsReadRangesAndRefuseWhatIsNotAList) {
    EXPECT_EQ(parseNumberList("1-9", "--levels", 1, 100), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(parseNumberList("5,1,3-4", "--levels", 1, 100), (std::vector<int>{5, 1, 3, 4}));
    // Neighbouring ascending numbers join into a range, even when there are only two, as in 9-10.
    EXPECT_EQ(numberListText({1, 2, 3, 7, 9, 10}), "1-3,7,9-10");
    // The order given is kept, not sorted, so this text is the one the list was read from above.
    EXPECT_EQ(numberListText({5, 1, 3, 4}), "5,1,3-4");
    // A number may appear once, also when a range brings it in: "1-3,2" repeats 2. 0 and 101 lie
    // just outside the limits 1 and 100 passed in.
    for (const char* bad : {"", "3-1", "1,1", "1-3,2", "a", "1-", "0", "101", "1,,2", "1.5"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(parseNumberList(bad, "--levels", 1, 100), CommandError);
    }
}

TEST(BalancePlanTest, ThePlanLineGivesBackThePlansRunsAndItself) {
    BalancePlan plan = smallPlan();
    // The second value holds a space and a percent sign, which the plan line has to carry even
    // though spaces separate its fields.
    plan.sets = {parseSetOption("Weapon=3"), parseSetOption("beforeTime=\"12 34%\"")};
    plan.scriptName = "shop loadout.txt";
    plan.scriptText = "at 0 set Shotgun 1\n";
    const std::string line = plan.planLine();
    // The plan has to fit on one line, since it is the first line of a CSV and the reader takes it
    // as such.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const BalancePlan back = BalancePlan::fromPlanLine(line);
    BalancePlan withScript = back;  // the line names the script; its text stays with the user
    withScript.scriptText = plan.scriptText;
    // The line also depends on the script's text, so it only matches once that text is put back.
    EXPECT_EQ(withScript.planLine(), line);
    ASSERT_EQ(back.runCount(), plan.runCount());
    for (std::size_t i = 0; i < plan.runCount(); ++i) {
        EXPECT_EQ(back.run(i).seed, plan.run(i).seed);
        EXPECT_EQ(back.run(i).level, plan.run(i).level);
        EXPECT_EQ(back.run(i).mode, plan.run(i).mode);
        EXPECT_EQ(back.run(i).map, plan.run(i).map);
    }
    ASSERT_EQ(back.sets.size(), 2u);
    EXPECT_EQ(back.sets[1].text, "12 34%");
    EXPECT_EQ(back.scriptName, "shop loadout.txt");
    // A different script makes a different plan.
    BalancePlan other = plan;
    other.scriptText = "at 0 set Shotgun 0\n";
    EXPECT_NE(other.planLine(), line);
    // In turn these lack the leading "# plan", lack the cap, name an unknown mode and ask for zero
    // seeds.
    for (const char* bad : {"levels=1", "# plan levels=1 modes=normal maps=0 seeds=2 first-seed=1",
                            "# plan levels=1 modes=chess maps=0 seeds=2 first-seed=1 cap=5",
                            "# plan levels=1 modes=normal maps=0 seeds=0 first-seed=1 cap=5"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(BalancePlan::fromPlanLine(bad), CommandError);
    }
}

TEST(BalancePlanTest, EveryRunOfAModeStartsWithTheKeysItsMenuWrites) {
    BalancePlan plan = smallPlan();
    plan.sets = {parseSetOption("Weapon=2")};
    // Collects the keys set before a run into a map; if a key is set twice, the later number
    // stays. The run's values are index, level, mode, map and seed, so this is level 4 on map 1
    // with seed 9.
    auto keysOf = [&](BalanceMode mode) {
        std::map<std::string, int> out;
        for (const ScriptAction& s : plan.runPlan({0, 4, mode, 1, 9}).sets) out[s.target] = s.number;
        return out;
    };
    const std::map<std::string, int> normal = keysOf(BalanceMode::Normal);
    // Compared as a whole, so an extra key fails too. Weapon comes from the plan's own sets, the
    // other three from the run and its mode.
    EXPECT_EQ(normal, (std::map<std::string, int>{{"Map", 1}, {"Level", 4}, {"Easy", 1}, {"Weapon", 2}}));
    const std::map<std::string, int> survival = keysOf(BalanceMode::Survival);
    // Only the listed keys are checked here. A missing one makes at() throw, which fails the test.
    for (const char* k : {"SurvivalMode", "Easy1", "Robot1", "Morva1", "Alien1"}) EXPECT_EQ(survival.at(k), 1) << k;
    EXPECT_EQ(keysOf(BalanceMode::NonStop).at("NonStopMode"), 1);
    EXPECT_EQ(keysOf(BalanceMode::Assault).at("Assault"), 1);
    const RunPlan run = plan.runPlan({0, 4, BalanceMode::Normal, 1, 9});
    EXPECT_EQ(run.seed, 9u);
    EXPECT_TRUE(run.autopilot);
    EXPECT_EQ(run.until, "result");
    // The plan's cap becomes the run's time limit.
    EXPECT_EQ(run.seconds, 90);
    EXPECT_EQ(run.scene, "Loading");
}

// Gives each test its own temporary folder. GoogleTest builds a new fixture object per test, so
// files with the same name in two tests don't meet.
class BalanceFilesTest : public ::testing::Test {
protected:
    // Returns the full path, the form in which the CSV functions take their files. The same name
    // leads to the same path, so a test that needs two files at once must name them differently.
    std::string write(const std::string& name, const std::string& text) {
        test::writeFile(dir / name, text);
        return (dir / name).string();
    }
    // Writes the rows of one shard under the plan's line, with a further comment line naming the
    // shard. The file name carries the index but not the count or the plan, so within a test two
    // shards with the same index share a path.
    std::string shardFile(const BalancePlan& plan, const Shard& shard) {
        std::ostringstream out;
        writeBalanceCsv(out, plan.planLine(), rowsOf(plan, plan.runsOf(shard)),
                        "# shard " + std::to_string(shard.index) + "/" + std::to_string(shard.count));
        return write("shard" + std::to_string(shard.index) + ".csv", out.str());
    }
    // Must stay above dir: members are initialised in the order they are declared, and dir takes
    // its path from here.
    test::TempDir tmp{"duskfall-balance"};
    const fs::path dir = tmp.path();
};

TEST_F(BalanceFilesTest, RowsReadBackAsWritten) {
    const BalancePlan plan = smallPlan();
    const std::vector<BalanceRow> rows = rowsOf(plan, allRuns(plan));
    std::ostringstream out;
    writeBalanceCsv(out, plan.planLine(), rows);
    const BalanceCsv back = readBalanceCsv(write("runs.csv", out.str()));
    EXPECT_EQ(back.planLine, plan.planLine());
    ASSERT_EQ(back.rows.size(), rows.size());
    // Rows are compared as CSV text, because the file keeps times to three decimals and other
    // values as rounded as the line prints them.
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(balanceCsvLine(back.rows[i]), balanceCsvLine(rows[i]));
    // Run 0 written out: seed 7, mode, map 0, level 1, outcome, score, target 700, 3 kills, 4
    // hits, 12.5 damage, 20 seconds, 1200 frames and a quarter second of wall time.
    EXPECT_EQ(balanceCsvLine(rows[0]), "7,normal,0,1,win,0,700,3,4,12.5,20.000,1200,0.250");
    // Passing false leaves out the last column, the wall time, which differs between two plays of
    // the same run.
    EXPECT_EQ(balanceCsvLine(rows[0], false), "7,normal,0,1,win,0,700,3,4,12.5,20.000,1200");
}

TEST_F(BalanceFilesTest, DamagedFilesNameTheirLine) {
    const std::string plan = smallPlan().planLine() + "\n";
    const std::string header = balanceCsvHeader() + "\n";
    struct Case {
        std::string text, mentions;
    } cases[] = {
        {header + "1,normal,0,1,win,0,700,3,4,1.0,2.0,3,0.1\n", "no plan line"},
        {plan + "seed,mode\n", ":2: not the header"},
        {plan + header + "1,normal,0,1,win,0,700,3\n", ":3: expected 13 columns"},
        {plan + header + "1,chess,0,1,win,0,700,3,4,1.0,2.0,3,0.1\n", ":3: a cell"},
        {plan + header + "1,normal,0,1,draw,0,700,3,4,1.0,2.0,3,0.1\n", ":3: a cell"},
        {plan + header + "x,normal,0,1,win,0,700,3,4,1.0,2.0,3,0.1\n", ":3: a cell"},
        {plan + plan + header, ":2: a second plan line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            readBalanceCsv(write("bad.csv", c.text));
            ADD_FAILURE() << "accepted";
        } catch (const CommandError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

TEST_F(BalanceFilesTest, MergingShardsGivesThePlansRowsInPlanOrder) {
    const BalancePlan plan = smallPlan();
    std::vector<std::string> files;
    // Written and listed out of order, so the merged order has to come from the plan and not from
    // the list of files.
    for (int i : {2, 0, 3, 1}) files.push_back(shardFile(plan, {i, 4}));
    const BalanceCsv merged = mergeBalanceCsvs(files);
    const std::vector<BalanceRow> expected = rowsOf(plan, allRuns(plan));
    EXPECT_EQ(merged.planLine, plan.planLine());
    ASSERT_EQ(merged.rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(balanceCsvLine(merged.rows[i]), balanceCsvLine(expected[i]));
}

TEST_F(BalanceFilesTest, MergingRefusesMissingDoubledAndForeignRuns) {
    const BalancePlan plan = smallPlan();
    // Three shards of 36 runs hold 12 each, so leaving one out below must report 12 missing runs.
    const std::string s0 = shardFile(plan, {0, 3}), s1 = shardFile(plan, {1, 3}), s2 = shardFile(plan, {2, 3});
    BalancePlan otherPlan = plan;
    // A fourth seed changes the plan line, and that alone makes the file foreign, though many of
    // its runs also exist in the first plan.
    otherPlan.seeds = 4;
    std::ostringstream foreignPlan;
    writeBalanceCsv(foreignPlan, otherPlan.planLine(), rowsOf(otherPlan, otherPlan.runsOf({2, 3})));
    std::ostringstream strayRow;
    BalanceRun stray = plan.run(0);
    // The plan's seeds are 7 to 9. The file carries the right plan line, so only the row itself
    // can give it away.
    stray.seed = 99;
    writeBalanceCsv(strayRow, plan.planLine(), {rowOf(stray, "win", 1, 1)});
    // The doubled and stray cases list all three shards as well, so that no run is missing and the
    // named fault is the only one to report.
    struct Case {
        std::vector<std::string> files;
        std::string mentions;
    } cases[] = {
        {{s0, s1}, "12 of the plan's 36 runs are in none of the files"},
        {{s0, s1, s2, s1}, "is in " + s1 + " and again in " + s1},
        {{s0, s1, write("other.csv", foreignPlan.str())}, "belongs to another plan"},
        {{s0, s1, s2, write("stray.csv", strayRow.str())}, "seed 99 is not in the plan"},
        {{}, "no files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mentions);
        try {
            mergeBalanceCsvs(c.files);
            ADD_FAILURE() << "accepted";
        } catch (const CommandError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

TEST(BalanceReportTest, SummariesCountOutcomesPerModeMapAndLevel) {
    BalancePlan plan;
    plan.levels = {3};
    plan.modes = {BalanceMode::Survival};
    plan.seeds = 4;
    std::vector<BalanceRow> rows;
    const char* outcomes[] = {"win", "loss", "win", "timeout"};
    const double times[] = {10, 30, 20, 600};
    // The four runs differ only in their seed, so they fall into a single summary.
    for (std::size_t i = 0; i < 4; ++i)
        rows.push_back(rowOf(plan.run(i), outcomes[i], 100 * static_cast<int>(i), times[i]));
    rows[3].kills = -1;  // a level without a wave manager does not count toward the kills
    const std::vector<LevelSummary> s = summarise(rows);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].runs, 4);
    EXPECT_EQ(s[0].wins, 2);
    EXPECT_EQ(s[0].losses, 1);
    EXPECT_EQ(s[0].timeouts, 1);
    EXPECT_DOUBLE_EQ(s[0].winRate, 0.5);
    EXPECT_DOUBLE_EQ(s[0].meanScore, 150);
    // The timed-out run counts with its 600 seconds: (10 + 30 + 20 + 600) / 4 = 165. The median is
    // taken from the sorted times 10, 20, 30, 600 and lies halfway between 20 and 30, hardly moved
    // by the timeout.
    EXPECT_DOUBLE_EQ(s[0].meanTime, 165);
    EXPECT_DOUBLE_EQ(s[0].medianTime, 25);
    // The mean is over the three rows that have kills; taking in the -1 would give 2.
    EXPECT_DOUBLE_EQ(s[0].meanKills, 3);
    EXPECT_NE(summaryCsv(s).find("survival,0,3,4,2,1,1,0.5000,150.0,165.00,25.00,3.00,12.5"), std::string::npos)
        << summaryCsv(s);
}

// Steps on by one character after each match, so overlapping matches count separately.
std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(BalanceReportTest, PlotsDrawOneMarkPerLevelSeriesAndRun) {
    const BalancePlan plan = smallPlan();  // 3 levels x 2 modes x 2 maps x 3 seeds
    const std::vector<BalanceRow> rows = rowsOf(plan, allRuns(plan));
    const std::string bars = winRatePlot(rows);
    // Searching backwards from position 0 can only match at the very start, so this checks the
    // prefix.
    EXPECT_EQ(bars.rfind("<svg ", 0), 0u);
    // The series are the pairs of mode and map, 2 x 2 = 4, each with a bar for each of the 3
    // levels.
    EXPECT_EQ(count(bars, "</rect>"), 3u * 4) << bars;  // a bar per level and series (legend squares are empty tags)
    EXPECT_NE(bars.find("survival, map 1"), std::string::npos);
    const std::string boxes = timeToResultPlot(rows);
    EXPECT_EQ(count(boxes, "fill-opacity=\"0.25\""), 3u * 4);
    const std::string points = scoreAgainstTimePlot(rows);
    // Here each run has its own mark, 36 in all, instead of one per group of seeds.
    EXPECT_EQ(count(points, "<circle "), rows.size());
    // Equal rows, equal files.
    EXPECT_EQ(winRatePlot(rows), bars);
    const std::string html = reportHtml(plan.planLine(), summarise(rows), rows.size());
    for (const char* part : {"win_rate.svg", "time_to_result.svg", "score_vs_time.svg", "runs.csv", "36 runs"})
        EXPECT_NE(html.find(part), std::string::npos) << part;
}

TEST(BalanceReportTest, TextIsEscapedForSvgAndHtml) {
    // Each special character is replaced once: the ampersands that the replacements bring in are
    // not escaped again.
    EXPECT_EQ(xmlEscape("<a href=\"x\">&'</a>"), "&lt;a href=&quot;x&quot;&gt;&amp;&#39;&lt;/a&gt;");
    BalancePlan plan = smallPlan();
    plan.scriptName = "<script>.txt";
    plan.scriptText = "x";
    const std::string html = reportHtml(plan.planLine(), {}, 0);
    // The script's name reaches the page through the plan line. This search covers the whole page,
    // so the page can't have a plain script tag of its own either.
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    EXPECT_NE(html.find("&lt;script&gt;.txt"), std::string::npos);
}

TEST(BalanceReportTest, QuantilesInterpolateBetweenSortedValues) {
    // The position is q times (n - 1): 0.5 x 3 = 1.5, halfway between the second and third value.
    EXPECT_DOUBLE_EQ(quantile({1, 2, 3, 4}, 0.5), 2.5);
    EXPECT_DOUBLE_EQ(quantile({5}, 0.9), 5);
    // No values give 0 instead of an error.
    EXPECT_DOUBLE_EQ(quantile({}, 0.5), 0);
    // The input is unsorted on purpose. Sorted it is 1, 3, 5, 7, 9, where the quartiles fall
    // exactly on positions 1 and 3, so no interpolation is needed.
    const BoxStats b = boxStats({9, 1, 5, 3, 7});
    EXPECT_DOUBLE_EQ(b.low, 1);
    EXPECT_DOUBLE_EQ(b.q1, 3);
    EXPECT_DOUBLE_EQ(b.median, 5);
    EXPECT_DOUBLE_EQ(b.q3, 7);
    EXPECT_DOUBLE_EQ(b.high, 9);
}

}  // namespace
}  // namespace duskfall
