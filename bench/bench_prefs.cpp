// Preference store write cost. Every SQLite write is a durable commit (WAL,
// synchronous=FULL), so BM_StoreSetInt is bound by the disk's flush; the bare SQLite
// loop doing the same commits shows how much the store adds on top, and the memory
// store shows the cost without any disk.

#include "platform/prefs/preference_store.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using duskfall::test::TempDir;

/// The game writes a handful of keys over and over (scores, settings); cycle over a
/// fixed set so the table stays small and key building stays out of the loop.
std::vector<std::string> benchKeys() {
    std::vector<std::string> keys;
    keys.reserve(64);
    for (int i = 0; i < 64; ++i) {
        keys.push_back("bench.key." + std::to_string(i));
    }
    return keys;
}

void BM_StoreSetInt(benchmark::State& state) {
    TempDir dir;
    duskfall::SqlitePreferenceStore store(dir.path() / "prefs.db");
    const auto keys = benchKeys();
    std::int32_t value = 0;
    for (auto _ : state) {
        store.setInt(keys[static_cast<std::size_t>(value) % keys.size()], value);
        ++value;
    }
    state.SetItemsProcessed(state.iterations());
}
// Bound by fsync, not CPU: rate them by the wall clock.
BENCHMARK(BM_StoreSetInt)->UseRealTime();

void check(int rc, sqlite3* db, benchmark::State& state) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        state.SkipWithError(sqlite3_errmsg(db));
    }
}

void BM_SqliteBareInsertLoop(benchmark::State& state) {
    TempDir dir;
    const fs::path file = dir.path() / "bare.db";
    sqlite3* db = nullptr;
    check(sqlite3_open(file.c_str(), &db), db, state);
    check(sqlite3_exec(db,
                       "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
                       "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
                       " ivalue INTEGER, svalue TEXT) WITHOUT ROWID;",
                       nullptr, nullptr, nullptr),
          db, state);
    sqlite3_stmt* upsert = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO prefs (key, kind, ivalue, svalue) VALUES (?1, 0, ?2, NULL)"
                             " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind,"
                             " ivalue = excluded.ivalue, svalue = excluded.svalue",
                             -1, &upsert, nullptr),
          db, state);
    const auto keys = benchKeys();
    std::int32_t value = 0;
    for (auto _ : state) {
        const std::string& key = keys[static_cast<std::size_t>(value) % keys.size()];
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, value);
        const int rc = sqlite3_step(upsert);
        sqlite3_reset(upsert);
        if (rc != SQLITE_DONE) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        ++value;
    }
    state.SetItemsProcessed(state.iterations());
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteBareInsertLoop)->UseRealTime();

void BM_MemoryStoreSetInt(benchmark::State& state) {
    duskfall::MemoryPreferenceStore store;
    const auto keys = benchKeys();
    std::int32_t value = 0;
    for (auto _ : state) {
        store.setInt(keys[static_cast<std::size_t>(value) % keys.size()], value);
        ++value;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MemoryStoreSetInt);

}  // namespace

BENCHMARK_MAIN();
