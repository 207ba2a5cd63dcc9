/*
 * Plays simulation runs on a pool of threads and turns each result into a row. Workers draw
 * positions from an atomic counter and write to their own slots of a presized vector, so the rows
 * need no lock. The calling thread meanwhile waits on a condition variable, reports progress, then
 * joins the pool before it touches the rows or the stored error.
 */
#include "app/balance_runner.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>

#include "app/sim_run.h"
#include "app/trace.h"

namespace duskfall {

BalanceRow playBalanceRun(const BalancePlan& plan, const BalanceRun& run) {
    Trace trace({false, false, {}});  // nothing is printed or kept
    const RunResult result = runOnce(plan.runPlan(run), std::make_shared<MemoryPreferenceStore>(), trace);
    BalanceRow row;
    row.run = run;
    const GameSummary& g = result.game;
    // A level still running when the run stopped counts as a timeout.
    row.outcome = g.outcome == "running" ? "timeout" : g.outcome;
    row.score = g.score;
    row.target = g.target;
    row.kills = g.kills;
    row.playerHits = g.hits;
    // Kept at the CSV's precision, so that a report made from the rows in memory and one
    // made from the rows read back (a merge of shards) are the same to the last digit.
    auto rounded = [](double v, double scale) { return std::round(v * scale) / scale; };
    row.playerDamage = rounded(g.damage < 0 ? 0 : g.damage, 10);
    // Any stop other than "until" counts as the full cap, so unfinished runs weigh in with the
    // longest time.
    row.timeToResult = rounded(result.stopReason == "until" ? result.runSeconds : plan.capSeconds, 1000);
    row.frames = result.frames;
    row.wallSeconds = rounded(result.wallSeconds, 1000);
    return row;
}

std::vector<BalanceRow> playBalanceRuns(const BalancePlan& plan, const std::vector<std::size_t>& runs, int jobs,
                                        const std::function<void(const BalanceProgress&)>& progress) {
    std::vector<BalanceRow> rows(runs.size());
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable finished;
    std::exception_ptr failure;

    auto worker = [&] {
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            // After a failure the others finish the run they are on and take no more.
            if (i >= runs.size() || stop) break;
            try {
                rows[i] = playBalanceRun(plan, plan.run(runs[i]));
            } catch (...) {
                std::lock_guard lock(mutex);
                // Only the first error is kept; later ones are dropped.
                if (!failure) failure = std::current_exception();
                stop = true;
            }
            if (done.fetch_add(1) + 1 == runs.size() || stop) {
                // Notifying under the mutex means the signal cannot fall between the caller's
                // check and its wait.
                std::lock_guard lock(mutex);
                finished.notify_all();
            }
        }
    };
    // Never more threads than runs: 8 jobs for 3 runs start 3, and 0 jobs still start 1.
    const int threads = std::max(1, std::min<int>(jobs, static_cast<int>(std::max<std::size_t>(runs.size(), 1))));
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(threads));
    for (int t = 0; t < threads; ++t) pool.emplace_back(worker);

    auto report = [&] {
        if (!progress) return;
        progress({done.load(), runs.size(),
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()});
    };
    {
        std::unique_lock lock(mutex);
        while (done.load() < runs.size() && !stop) {
            finished.wait_for(lock, std::chrono::milliseconds(250));
            // Unlocked so that a slow progress callback does not hold up a worker.
            lock.unlock();
            report();
            lock.lock();
        }
    }
    for (std::thread& t : pool) t.join();
    // Comes before the last report, so a failed batch gets no final progress call.
    if (failure) std::rethrow_exception(failure);
    report();
    return rows;
}

std::string progressText(const BalanceProgress& p) {
    const double rate = p.elapsedSeconds > 0 ? static_cast<double>(p.done) / p.elapsedSeconds : 0;
    char buf[128];
    if (p.done == 0 || rate <= 0) {
        std::snprintf(buf, sizeof buf, "%zu/%zu runs", p.done, p.total);
    } else {
        // At 30 of 90 runs after 10 s the rate is 3 per second, leaving 60 / 3 = 20 s.
        const double left = static_cast<double>(p.total - p.done) / rate;
        std::snprintf(buf, sizeof buf, "%zu/%zu runs, %.1f runs/s, %.0f s left", p.done, p.total, rate, left);
    }
    return buf;
}

}  // namespace duskfall
