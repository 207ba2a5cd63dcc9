// duskfall_store_kill: kills processes that write the preference store at random
// moments and checks what every kill left behind.
//
//   duskfall_store_kill [--kills N] [--seed S] [--dir DIR] [--duskfall BINARY]
//
// Each round starts writers on one store file and SIGKILLs them after a random
// delay (0 to 60 ms, so some die while opening or creating the file). Rounds take
// turns: one writer on an existing store; four writers on one store at once; the
// first writes into a new file in a new folder; and, given --duskfall, a `sim` run of
// House level 1 with the autopilot, killed mid-run. A writer reports each write
// once the store call has returned (acknowledged); the checker then opens the store
// as the game would and counts:
//   lost        acknowledged writes the store does not hold (a key missing, or an
//               older value than acknowledged: the writers only ever raise them)
//   unreadable  rounds after which the store could not be opened or read
// Prints the counts; exit code 0 when nothing was lost and nothing unreadable.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/prefs/preference_store.h"

namespace {

namespace fs = std::filesystem;
using duskfall::openPreferenceStore;
using duskfall::PreferenceStoreError;
using duskfall::SqlitePreferenceStore;

struct Options {
    long kills = 1000;
    std::uint64_t seed = 1;
    fs::path dir;
    std::string duskfall;  ///< the duskfall binary, for the sim rounds
};

struct Totals {
    long kills = 0;
    long acknowledged = 0;
    long lost = 0;
    long unreadable = 0;
    std::map<std::string, long> killsByMode;
    std::map<std::string, long> acknowledgedByMode;
};

/// One acknowledged write of a writer process: its number and the key's counter.
struct Ack {
    std::int32_t writer;
    std::int32_t counter;
};

std::string intKey(int writer, std::int32_t counter) {
    return "w" + std::to_string(writer) + ".k" + std::to_string(counter % 8);
}
std::string stringKey(int writer) { return "w" + std::to_string(writer) + ".s"; }

/// The writer process: raises counters for ever, reporting each write done.
[[noreturn]] void writeForever(const fs::path& file, int writer, int ackFd) {
    try {
        auto opened = openPreferenceStore(file);
        for (std::int32_t counter = 1;; ++counter) {
            if (counter % 5 == 0) opened.store->setString(stringKey(writer), std::to_string(counter));
            else opened.store->setInt(intKey(writer, counter), counter);
            const Ack ack{writer, counter};
            if (::write(ackFd, &ack, sizeof ack) != static_cast<ssize_t>(sizeof ack)) std::_Exit(3);
        }
    } catch (const PreferenceStoreError& e) {
        // Busy past the timeout counts as nothing acknowledged; anything else is news.
        std::fprintf(stderr, "writer %d: %s\n", writer, e.what());
        std::_Exit(2);
    }
}

/// Reads every acknowledgement left in the pipe (the writers are dead: EOF ends it).
std::vector<Ack> drain(int fd) {
    std::vector<Ack> acks;
    Ack ack{};
    std::size_t have = 0;
    char* bytes = reinterpret_cast<char*>(&ack);
    for (;;) {
        const ssize_t n = ::read(fd, bytes + have, sizeof ack - have);
        if (n <= 0) break;
        have += static_cast<std::size_t>(n);
        if (have == sizeof ack) {
            acks.push_back(ack);
            have = 0;
        }
    }
    return acks;
}

/// Opens the store as the game would and checks the writers' acknowledged counters.
void check(const fs::path& file, const std::vector<Ack>& acks, Totals& totals) {
    std::map<std::string, std::int32_t> expected;  // key -> highest acknowledged counter
    for (const Ack& a : acks) {
        const std::string key = a.counter % 5 == 0 ? stringKey(a.writer) : intKey(a.writer, a.counter);
        expected[key] = std::max(expected[key], a.counter);
    }
    totals.acknowledged += static_cast<long>(acks.size());
    if (!fs::exists(file)) {
        // Killed before the file was made: fine unless a write was acknowledged.
        totals.lost += static_cast<long>(expected.size());
        return;
    }
    try {
        SqlitePreferenceStore store(file);
        for (const auto& [key, counter] : expected) {
            const auto value = store.get(key);
            std::int32_t stored = -1;
            if (value && value->kind == duskfall::PrefValue::Kind::Int) stored = value->intValue;
            if (value && value->kind == duskfall::PrefValue::Kind::String)
                std::from_chars(value->stringValue.data(), value->stringValue.data() + value->stringValue.size(),
                                stored);
            if (stored < counter) {
                ++totals.lost;
                std::fprintf(stderr, "lost: %s acknowledged %d, stored %d\n", key.c_str(), counter, stored);
            }
        }
        (void)store.keys();
    } catch (const PreferenceStoreError& e) {
        ++totals.unreadable;
        std::fprintf(stderr, "unreadable: %s\n", e.what());
    }
}

void killAll(const std::vector<pid_t>& pids) {
    for (pid_t pid : pids) ::kill(pid, SIGKILL);
    for (pid_t pid : pids) ::waitpid(pid, nullptr, 0);
}

/// Writers on one file, killed after `delay`.
void writerRound(const fs::path& file, int writers, std::chrono::microseconds delay, const std::string& mode,
                 Totals& totals) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) std::exit(1);
    std::vector<pid_t> pids;
    for (int w = 0; w < writers; ++w) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(pipeFds[0]);
            writeForever(file, w, pipeFds[1]);
        }
        pids.push_back(pid);
    }
    ::close(pipeFds[1]);
    std::this_thread::sleep_for(delay);
    killAll(pids);
    const std::vector<Ack> acks = drain(pipeFds[0]);
    ::close(pipeFds[0]);
    totals.kills += writers;
    totals.killsByMode[mode] += writers;
    totals.acknowledgedByMode[mode] += static_cast<long>(acks.size());
    check(file, acks, totals);
}

/// A `duskfall sim` run killed after `delay`: its trace's store events are its
/// acknowledgements; each key it reported must be there afterwards.
void simRound(const Options& o, const fs::path& file, std::chrono::microseconds delay, Totals& totals) {
    int out[2];
    if (::pipe(out) != 0) std::exit(1);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, STDERR_FILENO);
        ::close(out[0]);
        ::setvbuf(stdout, nullptr, _IOLBF, 0);
        const std::string prefs = file.string();
        ::execl(o.duskfall.c_str(), o.duskfall.c_str(), "sim", "--prefs", prefs.c_str(), "--scene", "Loading", "--set",
                "Map=0", "--set", "Level=1", "--set", "Easy=1", "--autopilot", "--until", "result", "--json",
                static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    ::close(out[1]);
    std::this_thread::sleep_for(delay);
    killAll({pid});
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    ++totals.kills;
    ++totals.killsByMode["sim"];
    // Only whole lines count: the last one may have been cut by the kill.
    std::vector<std::string> keys;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = text.substr(at, end - at);
        if (line.find("\"event\":\"store\"") == std::string::npos) continue;
        const std::size_t k = line.find("\"key\":\"");
        if (k == std::string::npos) continue;
        keys.push_back(line.substr(k + 7, line.find('"', k + 7) - (k + 7)));
    }
    totals.acknowledged += static_cast<long>(keys.size());
    totals.acknowledgedByMode["sim"] += static_cast<long>(keys.size());
    try {
        SqlitePreferenceStore store(file);
        for (const std::string& key : keys)
            if (!store.hasKey(key)) {
                ++totals.lost;
                std::fprintf(stderr, "lost: sim wrote %s\n", key.c_str());
            }
    } catch (const PreferenceStoreError& e) {
        ++totals.unreadable;
        std::fprintf(stderr, "unreadable: %s\n", e.what());
    }
}

void removeStore(const fs::path& file) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(fs::path(file).concat(suffix));
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; i += 2) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!value) {
            std::fprintf(stderr, "usage: duskfall_store_kill [--kills N] [--seed S] [--dir DIR] [--duskfall BINARY]\n");
            std::exit(2);
        }
        if (arg == "--kills") o.kills = std::atol(value);
        else if (arg == "--seed") o.seed = std::strtoull(value, nullptr, 10);
        else if (arg == "--dir") o.dir = value;
        else if (arg == "--duskfall") o.duskfall = value;
        else {
            std::fprintf(stderr, "duskfall_store_kill: unknown option %s\n", arg.c_str());
            std::exit(2);
        }
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    Options o = parse(argc, argv);
    const bool ownDir = o.dir.empty();
    if (ownDir) o.dir = fs::temp_directory_path() / ("duskfall-store-kill-" + std::to_string(::getpid()));
    fs::create_directories(o.dir);
    std::mt19937_64 random(o.seed);
    auto delay = [&](int maxMicros) {
        return std::chrono::microseconds(std::uniform_int_distribution<int>(0, maxMicros)(random));
    };

    Totals totals;
    const fs::path shared = o.dir / "prefs.db";
    const int modes = o.duskfall.empty() ? 3 : 4;
    for (long round = 0; totals.kills < o.kills; ++round) {
        switch (round % modes) {
            case 0: writerRound(shared, 1, delay(60000), "one writer", totals); break;
            case 1: writerRound(shared, 4, delay(60000), "four writers", totals); break;
            case 2: {
                const fs::path fresh = o.dir / ("new-" + std::to_string(round)) / "prefs.db";
                writerRound(fresh, 1, delay(80000), "first write to a new file", totals);
                fs::remove_all(fresh.parent_path());
                break;
            }
            case 3: {
                const fs::path simStore = o.dir / "sim.db";
                if (round % 40 == 3) removeStore(simStore);
                simRound(o, simStore, delay(400000), totals);
                break;
            }
        }
    }
    for (const auto& [mode, kills] : totals.killsByMode)
        std::printf("  %-26s %6ld kills, %7ld acknowledged writes\n", mode.c_str(), kills,
                    totals.acknowledgedByMode[mode]);
    std::printf("kills %ld, acknowledged writes %ld, lost %ld, unreadable %ld\n", totals.kills, totals.acknowledged,
                totals.lost, totals.unreadable);
    if (ownDir) fs::remove_all(o.dir);
    return totals.lost == 0 && totals.unreadable == 0 ? 0 : 1;
}
