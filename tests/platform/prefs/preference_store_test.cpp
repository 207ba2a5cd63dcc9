// The preference store: the semantics every backend keeps and the SQLite backend's
// durability (opening a store and damaged files are store_opening_test.cpp).

#include "platform/prefs/preference_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <regex>
#include <set>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

#include "tests/platform/prefs/store_test_files.h"

namespace duskfall {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using ::testing::HasSubstr;
using ::testing::Not;

using namespace test;

// ---------------------------------------------------------------------------------
// Semantics every backend keeps
// ---------------------------------------------------------------------------------

struct Backend {
    const char* name;
    std::function<std::unique_ptr<PreferenceStore>(const fs::path& dir)> open;
    // When true, ReadsWhatWasWritten closes the store, opens it again on the same folder and
    // repeats its checks. The memory backend has nothing to reopen.
    bool persistent;
};
// GoogleTest finds this overload through the argument's namespace when it prints a test parameter.
void PrintTo(const Backend& b, std::ostream* os) { *os << b.name; }

const Backend kBackends[] = {
    {"Memory", [](const fs::path&) { return std::make_unique<MemoryPreferenceStore>(); }, false},
    {"Sqlite", [](const fs::path& dir) { return std::make_unique<SqlitePreferenceStore>(dir / "prefs.db"); }, true},
};

class PreferenceStoreSemantics : public ::testing::TestWithParam<Backend> {
protected:
    // Opens a store in the fixture's own folder, so two calls in one test would share a file for
    // SQLite but not for the memory backend.
    std::unique_ptr<PreferenceStore> open() { return GetParam().open(dir_.path()); }
    TempDir dir_;
};

// GoogleTest accepts only letters, digits and underscores in these suffixes, and they must be
// unique, so a new backend's name has to follow that.
INSTANTIATE_TEST_SUITE_P(Backends, PreferenceStoreSemantics, ::testing::ValuesIn(kBackends),
                         [](const auto& instance) { return std::string(instance.param.name); });

struct SemanticsCase {
    const char* name;
    std::function<void(PreferenceStore&)> write;
    /// What each key should hold afterwards (nullopt: missing).
    std::vector<std::pair<std::string, std::optional<PrefValue>>> expect;
};

// The quote would end an SQL string literal if the key were pasted into a statement. The case
// using it also expects key "a" to stay missing.
const std::string kInjectionKey = "a'; DROP TABLE prefs;--";
// The explicit length keeps all three bytes; built from the pointer alone, the string would stop
// at the NUL and equal "a".
const std::string kNulKey("a\0b", 3);

// Built on the first call, while a test runs, so the namespace-scope key strings it copies already
// exist. Both backends share the one list.
const std::vector<SemanticsCase>& semanticsCases() {
    static const std::vector<SemanticsCase> cases = {
        {"missing key reads defaults", [](PreferenceStore&) {}, {{"absent", std::nullopt}}},
        {"int stored", [](PreferenceStore& s) { s.setInt("k", 42); }, {{"k", intValue(42)}}},
        {"string stored", [](PreferenceStore& s) { s.setString("k", "hi"); }, {{"k", stringValue("hi")}}},
        {"empty string is present, unlike a missing key",
         [](PreferenceStore& s) { s.setString("k", ""); },
         {{"k", stringValue("")}}},
        {"int overwritten",
         [](PreferenceStore& s) {
             s.setInt("k", 1);
             s.setInt("k", -2);
         },
         {{"k", intValue(-2)}}},
        {"string replaces int",
         [](PreferenceStore& s) {
             // After a change of kind the old value must not show through: expectHolds wants
             // getInt to give 0 here, not the earlier 5.
             s.setInt("k", 5);
             s.setString("k", "five");
         },
         {{"k", stringValue("five")}}},
        {"int replaces string",
         [](PreferenceStore& s) {
             s.setString("k", "five");
             s.setInt("k", 5);
         },
         {{"k", intValue(5)}}},
        {"int32 extremes",
         [](PreferenceStore& s) {
             s.setInt("min", std::numeric_limits<std::int32_t>::min());
             s.setInt("max", std::numeric_limits<std::int32_t>::max());
             // getInt also gives 0 for a missing key, so it is get and hasKey inside expectHolds
             // that prove this zero was stored.
             s.setInt("zero", 0);
         },
         {{"min", intValue(std::numeric_limits<std::int32_t>::min())},
          {"max", intValue(std::numeric_limits<std::int32_t>::max())},
          {"zero", intValue(0)}}},
        {"keys are case-sensitive",
         [](PreferenceStore& s) {
             s.setInt("Volume", 1);
             s.setInt("volume", 2);
         },
         {{"Volume", intValue(1)}, {"volume", intValue(2)}, {"VOLUME", std::nullopt}}},
        {"unicode key and value",
         [](PreferenceStore& s) { s.setString("时间", "三分钟"); },
         {{"时间", stringValue("三分钟")}}},
        {"SQL in a key is stored literally",
         [](PreferenceStore& s) {
             s.setInt("other", 3);
             s.setInt(kInjectionKey, 7);
             s.setString("\"quoted\" 'key'", "it's; \"fine\"");
         },
         {{kInjectionKey, intValue(7)},
          {"other", intValue(3)},
          {"\"quoted\" 'key'", stringValue("it's; \"fine\"")},
          {"a", std::nullopt}}},
        {"embedded NUL bytes are part of keys and values",
         [](PreferenceStore& s) {
             // A backend that cut keys at the NUL would store this under "a", and the next line
             // would overwrite it with 1.
             s.setString(kNulKey, std::string("x\0y", 3));
             s.setInt("a", 1);
         },
         {{kNulKey, stringValue(std::string("x\0y", 3))}, {"a", intValue(1)}}},
        {"empty key", [](PreferenceStore& s) { s.setInt("", 9); }, {{"", intValue(9)}}},
    };
    return cases;
}

TEST_P(PreferenceStoreSemantics, ReadsWhatWasWritten) {
    for (const SemanticsCase& c : semanticsCases()) {
        SCOPED_TRACE(c.name);
        // The cases reuse keys such as "k", so each needs its own folder; in dir_ a persistent
        // store would carry rows from one case to the next.
        TempDir caseDir;
        auto store = GetParam().open(caseDir.path());
        c.write(*store);
        for (const auto& [key, expected] : c.expect) {
            SCOPED_TRACE("key '" + key + "'");
            expectHolds(*store, key, expected);
        }
        if (GetParam().persistent) {
            SCOPED_TRACE("after reopening");
            // Destroys the first store before the next opens. Assigning directly would open the
            // second while the first was still alive, so the check would not cover a full close.
            store.reset();
            store = GetParam().open(caseDir.path());
            for (const auto& [key, expected] : c.expect) {
                SCOPED_TRACE("key '" + key + "'");
                expectHolds(*store, key, expected);
            }
        }
    }
}

TEST_P(PreferenceStoreSemantics, RemoveDeletesOnlyThatKey) {
    auto store = open();
    store->setInt("a", 1);
    store->setString("b", "two");

    EXPECT_TRUE(store->remove("a"));
    EXPECT_FALSE(store->remove("a")) << "second removal finds nothing";
    EXPECT_FALSE(store->remove("never-set"));
    EXPECT_FALSE(store->remove("B")) << "removal is case-sensitive too";

    expectHolds(*store, "a", std::nullopt);
    expectHolds(*store, "b", stringValue("two"));
    EXPECT_EQ(store->keys(), std::vector<std::string>{"b"});

    // A removed key can be set again, here with the other kind: "a" was an int before.
    store->setString("a", "back");
    expectHolds(*store, "a", stringValue("back"));
}

TEST_P(PreferenceStoreSemantics, KeysAreSortedByteWise) {
    auto store = open();
    EXPECT_TRUE(store->keys().empty());
    // The order must come from unsigned bytes: "B" (0x42) sorts before "a" (0x61), "a b" before
    // "ab" because a space is 0x20, "z10" before "z9" because '1' is less than '9', and the
    // Chinese key last because its UTF-8 bytes are above 0x7F.
    for (const std::string key : {"时间", "b", "a", "B", "ab", "A", "a b", "z9", "z10"}) {
        store->setInt(key, 1);
    }
    store->setString("a", "replacing keeps one entry");

    const std::vector<std::string> expected = {"A", "B", "a", "a b", "ab", "b", "z10", "z9", "时间"};
    EXPECT_EQ(store->keys(), expected);
}

// ---------------------------------------------------------------------------------
// SQLite durability
// ---------------------------------------------------------------------------------

TEST_F(SqliteStoreTest, WriteIsVisibleToASecondConnectionAtOnce) {
    SqlitePreferenceStore writer(file_);
    writer.setInt("best", 120);

    SqlitePreferenceStore reader(file_);
    EXPECT_EQ(reader.getInt("best"), 120);

    // And with both open, each write shows up on the other side as soon as it returns.
    writer.setString("name", "ash");
    EXPECT_EQ(reader.getString("name"), "ash");
    // The roles swap: the writer itself stored 120, so reading 150 next shows it does not answer
    // from a value it remembered.
    reader.setInt("best", 150);
    EXPECT_EQ(writer.getInt("best"), 150);
    EXPECT_TRUE(writer.remove("name"));
    EXPECT_FALSE(reader.hasKey("name"));
}

TEST_F(SqliteStoreTest, WritesSurviveAKilledProcess) {
    // The child opens the store after the fork, because an SQLite connection must not be carried
    // across one.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // No destructors, no clean close: whatever setInt returned from must be on disk.
        SqlitePreferenceStore store(file_);
        store.setInt("coins", 77);
        store.setString("level", "harbour");
        // Overwrites 77, so the parent can tell the last write from an earlier one.
        store.setInt("coins", 78);
        ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // If the child had failed early or reached _exit(1), it would not have died of SIGKILL and the
    // checks below would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // The premise: the writes sat in the WAL, not yet checkpointed into the file.
    ASSERT_GT(fs::file_size(withSuffix(file_, "-wal")), 0U);

    SqlitePreferenceStore store(file_);
    EXPECT_EQ(store.getInt("coins"), 78);
    EXPECT_EQ(store.getString("level"), "harbour");
    EXPECT_EQ(store.file(), file_);
}

TEST_F(SqliteStoreTest, FailedWriteThrowsAndIsNotKept) {
    // A file size limit makes the WAL append fail, even for root.
    SqlitePreferenceStore store(file_);
    store.setInt("before", 1);

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. Ignored, the oversized write fails with an error that
    // SQLite can report.
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Copying keeps the hard limit, so the soft limit can be raised again afterwards without
    // privileges.
    rlimit limited = saved;
    // Leaves 16384 bytes of growth. With values of 3000 bytes the loop should fail after a few
    // rounds, far below its bound of 1000.
    limited.rlim_cur = fs::file_size(withSuffix(file_, "-wal")) + 16 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);

    std::vector<std::string> reported;
    std::string failedKey;
    std::string message;
    for (int i = 0; i < 1000 && failedKey.empty(); ++i) {
        const std::string key = "key." + std::to_string(i);
        try {
            store.setString(key, std::string(3000, 'v'));
            // Reached only if setString returned, so the list holds exactly the keys the store
            // claimed to have written.
            reported.push_back(key);
        } catch (const PreferenceStoreError& error) {
            failedKey = key;
            message = error.what();
        }
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The limit is lifted before the handler returns, so the default action cannot strike in
    // between. Both are process-wide and would otherwise affect later tests.
    std::signal(SIGXFSZ, savedHandler);

    ASSERT_FALSE(failedKey.empty()) << "no write failed under the size limit";
    EXPECT_THAT(message, HasSubstr(file_.string()));
    EXPECT_THAT(message, HasSubstr(failedKey));

    // A second connection sees what reached the files, not what the first one may still hold in
    // memory.
    SqlitePreferenceStore reopened(file_);
    EXPECT_FALSE(reopened.hasKey(failedKey));
    EXPECT_EQ(reopened.getInt("before"), 1);
    for (const std::string& key : reported) {
        EXPECT_TRUE(reopened.hasKey(key)) << key << " was reported written";
    }
}

TEST_F(SqliteStoreTest, AdoptsAnEmptyFileOrEmptySqliteDatabase) {
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"zero-byte file", [](const fs::path& f) { writeBytes(f, ""); }},
        {"SQLite database without tables", [](const fs::path& f) { runSql(f, "PRAGMA page_size = 1024; VACUUM;"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseDir;
        const fs::path file = caseDir.path() / "prefs.db";
        c.make(file);
        {
            // The block closes this store before the value is read back through a new one.
            SqlitePreferenceStore store(file);
            EXPECT_TRUE(store.keys().empty());
            store.setInt("k", 4);
        }
        EXPECT_EQ(SqlitePreferenceStore(file).getInt("k"), 4);
        // The file must be taken over in place, not set aside as damaged and replaced.
        EXPECT_TRUE(damagedCopies(file).empty());
    }
}

}  // namespace
}  // namespace duskfall
