/*
 * Turns the options of the balance command into a finished result. The option values are bound at
 * parse time, then runBalance takes one of two paths. Playing builds and checks a plan, picks this
 * process's shard, plays its runs and writes either the full report or one shard CSV. Merging
 * reads shard CSVs back, fits their rows into the common plan and writes the same kind of report
 * without playing anything. Bad input leaves these functions as CommandError, and the checks on
 * levels, modes, maps, script and scenes come before the first run.
 */
#include "app/balance_command.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "app/app_options.h"
#include "app/balance_report.h"
#include "app/balance_runner.h"
#include "app/sim_command.h"
#include "game/common/game_mode.h"
#include "platform/scene/content.h"

namespace duskfall {

// CLI11 keeps references to the fields of `o` and fills them while it parses, and the merge
// callback captures `o` the same way. The options object must therefore outlive the parse, and
// runBalance may read it only afterwards.
void addBalanceCommand(CLI::App& app, BalanceOptions& o) {
    CLI::App* b = app.add_subcommand("balance", "Play many seeded autopilot runs on all cores: CSV, plots, report");
    b->add_option("--levels", o.levels, "Levels, e.g. 1-9 or 1,3,5 (survival: the wave)");
    b->add_option("--modes", o.modes, "Modes: normal, non-stop, survival, assault (comma separated)");
    b->add_option("--maps", o.maps, "Maps, e.g. 0 or 0-5");
    // runCount multiplies by this number, so zero would leave a plan without runs.
    b->add_option("--seeds", o.seeds, "Seeds per level, mode and map")->check(CLI::PositiveNumber);
    b->add_option("--first-seed", o.firstSeed, "The first seed (the others follow it)");
    b->add_option("--cap", o.cap, "Run seconds after which a level counts as timed out")->check(CLI::PositiveNumber);
    b->add_option("--set", o.sets, "KEY=VALUE store write before every run (repeatable)");
    b->add_option("--script", o.scriptFile, "Timed actions every run plays (e.g. a shop loadout)");
    // Zero is allowed here, unlike for the seeds, because runBalance reads it as one worker per
    // core.
    b->add_option("--jobs", o.jobs, "Worker threads (default: every core)")->check(CLI::NonNegativeNumber);
    b->add_option("--shard", o.shard,
                  "Play shard I/N of the plan (0-based); auto or auto/N: the index from SLURM_ARRAY_TASK_ID "
                  "(minus SLURM_ARRAY_TASK_MIN, count SLURM_ARRAY_TASK_COUNT) or JOB_COMPLETION_INDEX");
    b->add_option("--out", o.out, "Output folder (default: balance)");
    b->add_option("--content", o.content, "Content folder");
    CLI::App* merge = b->add_subcommand("merge", "Combine shard CSVs into the report of the whole plan");
    merge->add_option("files", o.mergeFiles, "Shard CSV files")->required();
    // Bound to the same field as the parent's option, so the folder ends up in `o.out` whichever
    // of the two commands it is given to.
    merge->add_option("--out", o.out, "Output folder (default: balance)");
    merge->callback([&o] { o.merge = true; });
}

BalancePlan balancePlanFromOptions(const BalanceOptions& o) {
    BalancePlan plan;
    plan.levels = parseNumberList(o.levels, "--levels", 1, 100000);
    plan.maps = parseNumberList(o.maps, "--maps", 0, mode::mapCount - 1);
    // A new plan already holds Normal. Without the clear, the default "normal" would be refused
    // below as listed twice.
    plan.modes.clear();
    std::stringstream names(o.modes);
    std::string name;
    // An empty name between two commas reaches the lookup and is refused as unknown, while an
    // empty option gives no names at all and is caught after the loop.
    while (std::getline(names, name, ',')) {
        const auto m = balanceModeFromName(name);
        if (!m)
            throw CommandError("--modes " + o.modes + ": unknown mode \"" + name +
                               "\" (normal, non-stop, survival, assault)");
        // Compares the modes, not their spelling, so "non-stop,nonstop" counts as a repeat. A
        // repeated mode would put the same run into the plan under two numbers, which a merge
        // could not tell apart.
        for (BalanceMode seen : plan.modes)
            if (seen == *m) throw CommandError("--modes " + o.modes + ": " + name + " is listed twice");
        plan.modes.push_back(*m);
    }
    if (plan.modes.empty()) throw CommandError("--modes: no mode given");
    plan.seeds = o.seeds;
    plan.firstSeed = o.firstSeed;
    plan.capSeconds = o.cap;
    plan.content = o.content;
    // The same --set and --script as `sim` takes, read the same way.
    SimOptions sim;
    sim.sets = o.sets;
    sim.scriptFile = o.scriptFile;
    RunPlan common = planFromOptions(sim);
    plan.sets = std::move(common.sets);
    plan.scriptText = std::move(common.scriptText);
    if (!o.scriptFile.empty()) {
        try {
            (void)parseScript(plan.scriptText, o.scriptFile);  // a broken script fails now, not in every run
        } catch (const ScriptError& e) {
            throw CommandError(e.what());
        }
        // The folder is dropped because the name goes into the plan line, and merging compares
        // plan lines as text. Shards started with different paths to the same script still match.
        plan.scriptName = std::filesystem::path(o.scriptFile).filename().string();
    }
    // Every map's level scene must be in this content, or every run would fail alike.
    try {
        const Content content = Content::load(contentDir(o.content));
        for (int map : plan.maps) {
            const std::string scene(mode::levelScene(map));
            // A negative index means that the scene is not in the build list.
            if (content.buildIndex(scene) < 0)
                throw CommandError("map " + std::to_string(map) + " opens scene \"" + scene +
                                   "\", which is not in the build list of " + content.dir().string());
        }
        // Each run starts in "Loading" (see BalancePlan::runPlan), so it is needed whatever maps
        // were chosen.
        if (content.buildIndex("Loading") < 0) throw CommandError("the content has no \"Loading\" scene");
    } catch (const ContentError& e) {
        throw CommandError(e.what());
    }
    return plan;
}

// Works in three passes: read the files and compare their plan lines, put each row into the slot
// of its run number, then look for empty slots. The rows come out in plan order, however the files
// or their rows were ordered.
BalanceCsv mergeBalanceCsvs(const std::vector<std::string>& files) {
    if (files.empty()) throw CommandError("balance merge: no files");
    BalanceCsv merged;
    std::vector<std::pair<BalanceRow, std::string>> all;
    for (const std::string& file : files) {
        BalanceCsv part = readBalanceCsv(file);
        // An empty plan line here means the first file, since readBalanceCsv refuses files without
        // one. The later files must match it character for character.
        if (merged.planLine.empty()) merged.planLine = part.planLine;
        else if (part.planLine != merged.planLine)
            throw CommandError(file + " belongs to another plan:\n  " + part.planLine + "\nnot\n  " + merged.planLine);
        // The file name travels with its row so that the errors below can say where a foreign or
        // doubled run came from.
        for (BalanceRow& r : part.rows) all.emplace_back(std::move(r), file);
    }
    const BalancePlan plan = BalancePlan::fromPlanLine(merged.planLine);
    // Each run of the plan by what its row says, then in plan order.
    std::map<std::tuple<int, int, int, std::uint64_t>, std::size_t> numberOf;
    for (std::size_t i = 0; i < plan.runCount(); ++i) {
        const BalanceRun r = plan.run(i);
        numberOf[{r.level, static_cast<int>(r.mode), r.map, r.seed}] = i;
    }
    // The slots point into `all`, which must not grow or be reordered from here on. A null slot is
    // a run that no file has delivered yet.
    std::vector<const BalanceRow*> slots(plan.runCount(), nullptr);
    std::vector<const std::string*> from(plan.runCount(), nullptr);
    for (auto& [row, file] : all) {
        const std::string what = std::string(balanceModeName(row.run.mode)) + " map " + std::to_string(row.run.map) +
                                 " level " + std::to_string(row.run.level) + " seed " + std::to_string(row.run.seed);
        const auto it = numberOf.find({row.run.level, static_cast<int>(row.run.mode), row.run.map, row.run.seed});
        if (it == numberOf.end())
            throw CommandError(std::string(file).append(": the run ").append(what).append(" is not in the plan"));
        if (slots[it->second])
            throw CommandError(std::string("the run ")
                                   .append(what)
                                   .append(" is in ")
                                   .append(*from[it->second])
                                   .append(" and again in ")
                                   .append(file));
        // A row read from a CSV still has the default index 0; this gives it its place in the
        // plan.
        row.run.index = it->second;
        slots[it->second] = &row;
        from[it->second] = &file;
    }
    std::size_t missing = 0;
    std::string examples;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i]) continue;
        // Counts each gap but describes only the first three, so a whole lost shard does not flood
        // the message. With 40 runs missing it names three and ends in "; ...".
        if (++missing <= 3) {
            const BalanceRun r = plan.run(i);
            examples += std::string(examples.empty() ? "" : "; ") + balanceModeName(r.mode) + " map " +
                        std::to_string(r.map) + " level " + std::to_string(r.level) + " seed " + std::to_string(r.seed);
        }
    }
    if (missing)
        throw CommandError(std::to_string(missing) + " of the plan's " + std::to_string(plan.runCount()) +
                           " runs are in none of the files (" + examples + (missing > 3 ? "; ..." : "") + ")");
    // No slot is null at this point, because a missing run has already thrown.
    for (const BalanceRow* r : slots) merged.rows.push_back(*r);
    return merged;
}

namespace {

// Goes to stdout while the progress line goes to stderr, so redirecting the output captures the
// result alone.
void printResult(const std::string& out, const std::vector<BalanceRow>& rows) {
    std::printf("%s", summaryTable(summarise(rows)).c_str());
    std::printf("%zu runs; report in %s/report.html\n", rows.size(), out.c_str());
}

}  // namespace

int runBalance(const BalanceOptions& o) {
    // Merging takes its plan from the files, so the level, mode, map and seed options play no part
    // in it.
    if (o.merge) {
        const BalanceCsv merged = mergeBalanceCsvs(o.mergeFiles);
        writeBalanceReport(o.out, merged.planLine, merged.rows);
        printResult(o.out, merged.rows);
        return 0;
    }
    const BalancePlan plan = balancePlanFromOptions(o);
    const Shard shard = o.shard.empty() ? Shard{} : parseShard(o.shard, processEnvironment());
    const std::vector<std::size_t> runs = plan.runsOf(shard);
    // hardware_concurrency may return 0 when the number of cores is unknown; the max turns that
    // into one worker.
    const int jobs = o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // The progress line only on a terminal; piped or in a batch job, the result alone.
    const bool terminal = isatty(STDERR_FILENO) == 1;
    std::function<void(const BalanceProgress&)> progress;
    if (terminal)
        progress = [](const BalanceProgress& p) {
            // The carriage return and the erase sequence redraw one line in place. It has no line
            // break of its own, so one is printed after the last run.
            std::fprintf(stderr, "\r\033[K%s", progressText(p).c_str());
            std::fflush(stderr);
        };
    const std::vector<BalanceRow> rows = playBalanceRuns(plan, runs, jobs, progress);
    if (terminal) std::fprintf(stderr, "\n");
    // A shard count of 1, as in "0/1", is the whole plan and takes the report path below instead
    // of leaving a shard file.
    if (!shard.all()) {
        std::error_code error;
        // The error code is not looked at here: if the folder cannot be made, the file does not
        // open and the stream check below reports it.
        std::filesystem::create_directories(o.out, error);
        // Index and count are both in the name, for example shard-2-of-8.csv, so the shards of one
        // plan can share an output folder without overwriting each other.
        const std::string name = "shard-" + std::to_string(shard.index) + "-of-" + std::to_string(shard.count) + ".csv";
        const std::filesystem::path file = std::filesystem::path(o.out) / name;
        std::ofstream out(file, std::ios::binary);
        writeBalanceCsv(out, plan.planLine(), rows,
                        "# shard " + std::to_string(shard.index) + "/" + std::to_string(shard.count));
        if (!out) throw CommandError("cannot write " + file.string());
        std::printf("shard %d/%d: %zu of %zu runs in %s\n", shard.index, shard.count, rows.size(), plan.runCount(),
                    file.string().c_str());
        return 0;
    }
    writeBalanceReport(o.out, plan.planLine(), rows);
    printResult(o.out, rows);
    return 0;
}

}  // namespace duskfall
