// Opening a store: damaged files moved aside (never over an earlier copy, with their
// companions), failures that are not damage reported with nothing moved, and the
// default location.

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
// Damaged files
// ---------------------------------------------------------------------------------

struct DamageCase {
    const char* name;
    // Creates the damaged file at the given path, in a folder that starts out empty. An ASSERT
    // inside one of these functions returns from that function only, so the caller has to check
    // for failures itself.
    std::function<void(const fs::path&)> make;
    const char* reason;  ///< a phrase the error should contain
};
// Test names show the case's name instead of its bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

const DamageCase kDamageCases[] = {
    {"GarbageBytes",
     [](const fs::path& f) {
         // The bytes open with plain text, so the header string every SQLite database starts with
         // is absent. The loop then adds 5000 repeatable values from 0 to 250; i = 1, for example,
         // gives 7919 % 251 = 138.
         std::string bytes = "this is not a database\n";
         for (int i = 0; i < 5000; ++i) {
             bytes.push_back(static_cast<char>((i * 7919) % 251));
         }
         writeBytes(f, bytes);
     },
     "not an SQLite database"},
    {"ForeignSqliteDatabase",
     [](const fs::path& f) {
         runSql(f,
                "CREATE TABLE scores (name TEXT, points INTEGER);"
                "INSERT INTO scores VALUES ('ash', 10);");
     },
     "another program"},
    {"ForeignDatabaseWithUncheckpointedWal",
     [](const fs::path& f) {
         // Another program's WAL-mode database whose last writes still sit in its WAL.
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(f.c_str(), &db), SQLITE_OK);
         // SQLite normally checkpoints and deletes the WAL when the last connection closes. This
         // switch, set before the close, leaves the table and its row in the `-wal` file, so a
         // check that ignored the WAL would miss them.
         sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
         const int rc = sqlite3_exec(db,
                                     "PRAGMA journal_mode = WAL;"
                                     "CREATE TABLE scores (name TEXT, points INTEGER);"
                                     "INSERT INTO scores VALUES ('ash', 10);",
                                     nullptr, nullptr, nullptr);
         // The result code is kept and the connection closed before the assert, because a failing
         // assert returns at once and would leave the database open.
         sqlite3_close(db);
         ASSERT_EQ(rc, SQLITE_OK);
         // Confirms the setup: without a WAL that holds data, this case would test nothing beyond
         // the plain foreign database above.
         ASSERT_GT(fs::file_size(withSuffix(f, "-wal")), 0U);
     },
     "another program"},
    {"ForeignDatabaseWithOwnApplicationId", [](const fs::path& f) { runSql(f, "PRAGMA application_id = 12345;"); },
     "another program"},
    {"MarkedStoreWithWrongColumns",
     [](const fs::path& f) {
         // The id and version are the same as in the next case, so a check of those marks alone
         // cannot tell the two apart. Each must be turned down for its table definition, with its
         // own message.
         runSql(f,
                "CREATE TABLE prefs (name TEXT, value BLOB);"
                "PRAGMA application_id = 1146309446; PRAGMA user_version = 1;");
     },
     "unexpected columns"},
    {"MarkedStoreWithRightColumnNamesButNoKey",
     [](const fs::path& f) {
         // The names match, but without the primary key the store's upserts cannot run.
         runSql(f,
                "CREATE TABLE prefs (key TEXT, kind INTEGER, ivalue INTEGER, svalue TEXT);"
                "INSERT INTO prefs VALUES ('Level', 0, 3, NULL);"
                "PRAGMA application_id = 1146309446; PRAGMA user_version = 1;");
     },
     "not defined as a store's"},
    {"StoreWithRowsOutOfKeyOrder",
     [](const fs::path& f) {
         {
             // The inner scope closes the store before the file is read and edited as raw bytes.
             SqlitePreferenceStore store(f);
             store.setInt("Key1", 1);
             store.setInt("Key2", 2);
         }
         // Rename the second row's key to one that sorts before the first; every page
         // stays well formed.
         std::string bytes = readBytes(f);
         // The new key has the same four-byte length, so no record size or offset in the page
         // changes. Only the order breaks: the entries now read Key1, Key0.
         const std::size_t at = bytes.rfind("Key2");
         ASSERT_NE(at, std::string::npos);
         bytes.replace(at, 4, "Key0");
         writeBytes(f, bytes);
     },
     "damaged"},
    {"TruncatedStore",
     [](const fs::path& f) {
         // 400 values of 200 characters make at least 80,000 bytes, so halving the file cuts off
         // whole pages while the header at the start stays intact.
         writeLargeStore(f);
         fs::resize_file(f, fs::file_size(f) / 2);
     },
     "damaged"},
    {"StoreWithGarbledPage",
     [](const fs::path& f) {
         writeLargeStore(f);
         std::string bytes = readBytes(f);
         // Overwrite the middle of the file, well past the header and schema page.
         for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 4096; ++i) {
             // The file length stays the same and the 4096 bytes fit easily in the second half of
             // a file of over 80,000 bytes, so only the page contents can give the damage away.
             bytes[i] = static_cast<char>(0xA5);
         }
         writeBytes(f, bytes);
     },
     "damaged"},
};

// Runs each damage case against a fresh folder. SetUp makes the damage and records the bytes and
// names it finds; the tests then open the store and compare the folder with that record, either at
// the old path or at the path the files were moved to.
class DamagedStoreTest : public ::testing::TestWithParam<DamageCase> {
protected:
    void SetUp() override {
        GetParam().make(file_);
        // A failed ASSERT in the case's function ends only that function. Stopping here keeps the
        // test body from running on a half-made file.
        ASSERT_FALSE(HasFailure());
        // The file and its WAL hold data and must survive byte for byte; a `-shm` is
        // only SQLite's index of the WAL, which readers update, so it just moves along.
        for (const std::string suffix : {"", "-wal"}) {
            if (fs::exists(withSuffix(file_, suffix))) {
                // Only files that exist are recorded, so a case without a WAL puts no demand on
                // one later.
                original_[suffix] = readBytes(withSuffix(file_, suffix));
            }
        }
        // Taken before any store is opened, so it includes whatever the case itself left, such as
        // a `-shm`, and any later extra name comes from the code under test.
        namesBefore_ = namesIn(dir_.path());
    }

    /// Expects the damaged files under `base`, unchanged.
    void expectKeptAt(const fs::path& base) const {
        for (const auto& [suffix, bytes] : original_) {
            EXPECT_TRUE(holdsBytes(withSuffix(base, suffix), bytes));
        }
    }

    /// What the folder should hold once the damaged files went to `moved`.
    std::set<std::string> namesAfterMoveTo(const fs::path& moved) const {
        std::set<std::string> names;
        for (const std::string& name : namesBefore_) {
            // Swaps the store's file name for the moved one and keeps the rest: with `moved` named
            // prefs.db.damaged-X, prefs.db-wal becomes prefs.db.damaged-X-wal. This relies on
            // every name in the folder starting with the store's file name.
            names.insert(moved.filename().string() + name.substr(file_.filename().string().size()));
        }
        return names;
    }

    TempDir dir_;
    // Initialised from `dir_`, so it must stay declared after it; members are initialised in
    // declaration order.
    fs::path file_ = dir_.path() / "prefs.db";
    std::map<std::string, std::string> original_;
    std::set<std::string> namesBefore_;
};

// The case name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedStoreTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_P(DamagedStoreTest, ConstructorRejectsItAndLeavesItUntouched) {
    try {
        SqlitePreferenceStore store(file_);
        FAIL() << "opened a damaged store";
    } catch (const PreferenceStoreError& error) {
        EXPECT_THAT(error.what(), HasSubstr(file_.string()));
        EXPECT_THAT(error.what(), HasSubstr(GetParam().reason));
    }
    expectKeptAt(file_);
    EXPECT_EQ(namesIn(dir_.path()), namesBefore_) << "the check must not leave files of its own";
}

TEST_P(DamagedStoreTest, FailPolicyMovesItAsideAndThrows) {
    std::string message;
    try {
        openPreferenceStore(file_, DamagedStorePolicy::Fail);
        FAIL() << "opened a damaged store";
    } catch (const DamagedStoreError& error) {
        message = error.what();
        // The path carried by the exception must be the one copy found on disk, so a caller can
        // rely on it to locate the moved file.
        EXPECT_EQ(damagedCopies(file_), std::set<fs::path>{error.movedTo()});
    }
    const auto copies = damagedCopies(file_);
    // Must stop the test on failure, since the next line dereferences the first element.
    ASSERT_EQ(copies.size(), 1U);
    const fs::path moved = *copies.begin();
    EXPECT_THAT(message, HasSubstr(file_.string()));
    EXPECT_THAT(message, HasSubstr(moved.string()));
    EXPECT_THAT(message, HasSubstr(GetParam().reason));
    expectKeptAt(moved);
    // Compares the whole folder, so it also proves that nothing remains at the old path and that
    // the Fail policy created no new store there.
    EXPECT_EQ(namesIn(dir_.path()), namesAfterMoveTo(moved));
}

TEST_P(DamagedStoreTest, StartEmptyPolicyGivesAWorkingEmptyStore) {
    OpenedStore opened = openPreferenceStore(file_, DamagedStorePolicy::StartEmpty);
    ASSERT_TRUE(opened.store);
    ASSERT_TRUE(opened.movedAside.has_value());
    EXPECT_EQ(damagedCopies(file_), std::set<fs::path>{*opened.movedAside});
    expectKeptAt(*opened.movedAside);

    EXPECT_TRUE(opened.store->keys().empty());
    opened.store->setInt("fresh", 1);
    // Closes the store first, so the value read below has to come from the file.
    opened.store.reset();

    // With the Fail policy this open would throw if the replacement store were itself judged
    // damaged.
    OpenedStore again = openPreferenceStore(file_, DamagedStorePolicy::Fail);
    EXPECT_FALSE(again.movedAside.has_value());
    EXPECT_EQ(again.store->getInt("fresh"), 1);
}

TEST_F(SqliteStoreTest, RepeatedDamageNeverOverwritesAnEarlierCopy) {
    // Decoys under the names this second and the next few would get, in case the run
    // crosses a second boundary.
    std::map<fs::path, std::string> kept;
    const std::time_t now = std::time(nullptr);
    // Covers seven seconds, from one before now to five after, so the first choice of name is
    // already taken unless the run is slower than that.
    for (std::time_t t = now - 1; t <= now + 5; ++t) {
        std::tm utc{};
        ::gmtime_r(&t, &utc);
        char stamp[32];
        // Must match the stamp that `damagedCopies` looks for: eight digits, T, six digits, Z.
        // That is 16 characters plus the terminator, well inside the buffer.
        std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
        const fs::path decoy = withSuffix(file_, std::string(".damaged-") + stamp);
        writeBytes(decoy, "decoy " + std::string(stamp));
        kept[decoy] = readBytes(decoy);
    }

    for (int round = 0; round < 3; ++round) {
        // Each round's content differs, so a copy overwritten by a later round shows up in the
        // byte comparison below.
        const std::string garbage = "garbage round " + std::to_string(round) + std::string(600, '#');
        writeBytes(file_, garbage);
        const OpenedStore opened = openPreferenceStore(file_, DamagedStorePolicy::StartEmpty);
        ASSERT_TRUE(opened.movedAside.has_value());
        EXPECT_EQ(kept.count(*opened.movedAside), 0U) << "reused " << *opened.movedAside;
        // Adding the new copy makes later rounds check against it as well as against the decoys.
        kept[*opened.movedAside] = garbage;
    }
    for (const auto& [path, bytes] : kept) {
        EXPECT_TRUE(holdsBytes(path, bytes));
    }
    // Seven decoys and three rounds give ten copies; a smaller number would mean that one was
    // replaced or lost.
    EXPECT_EQ(damagedCopies(file_).size(), kept.size());
}

TEST_F(SqliteStoreTest, SidecarFilesMoveWithTheDamagedFile) {
    const std::map<std::string, std::string> files = {
        {"", "not a database at all" + std::string(2000, '!')},
        {"-wal", "stale wal bytes" + std::string(5000, 'w')},
        {"-shm", "stale shm bytes" + std::string(5000, 's')},
    };
    for (const auto& [suffix, bytes] : files) {
        writeBytes(withSuffix(file_, suffix), bytes);
    }

    // The Fail policy leaves no new store at the path, so the loop below can expect the old file
    // and both companions to be gone.
    EXPECT_THROW(openPreferenceStore(file_, DamagedStorePolicy::Fail), PreferenceStoreError);
    const auto copies = damagedCopies(file_);
    ASSERT_EQ(copies.size(), 1U);
    for (const auto& [suffix, bytes] : files) {
        SCOPED_TRACE("'" + suffix + "'");
        EXPECT_TRUE(holdsBytes(withSuffix(*copies.begin(), suffix), bytes));
        EXPECT_FALSE(fs::exists(withSuffix(file_, suffix)));
    }

    // Nothing stale is left for the next store at this path to pick up.
    OpenedStore opened = openPreferenceStore(file_, DamagedStorePolicy::Fail);
    EXPECT_TRUE(opened.store->keys().empty());
    opened.store->setInt("k", 1);
    EXPECT_EQ(opened.store->getInt("k"), 1);
}

// ---------------------------------------------------------------------------------
// Failures that are not damage: reported, nothing moved
// ---------------------------------------------------------------------------------

TEST_F(SqliteStoreTest, ProblemsOtherThanDamageAreReportedWithoutMovingAnything) {
    const struct {
        const char* name;
        // Returns a value, so its body cannot use the ASSERT macros, which return void on failure.
        std::function<fs::path(const fs::path& dir)> make;  ///< returns the store path
        const char* reason;
    } cases[] = {
        {"parent is a regular file",
         [](const fs::path& dir) {
             writeBytes(dir / "plain", "x");
             return dir / "plain" / "prefs.db";
         },
         "cannot"},
        {"store path is a directory",
         [](const fs::path& dir) {
             fs::create_directories(dir / "prefs.db");
             return dir / "prefs.db";
         },
         "cannot open preference store '"},
        {"store path is a FIFO",
         [](const fs::path& dir) {
             // Opening it for reading would wait for a writer forever.
             EXPECT_EQ(::mkfifo((dir / "prefs.db").c_str(), 0600), 0);
             return dir / "prefs.db";
         },
         "': it is a FIFO"},
        {"folder that takes no new files, whoever asks",
         [](const fs::path&) { return fs::path("/sys/duskfall-prefs.db"); },
         "cannot create preference store '/sys/duskfall-prefs.db': Permission denied"},
        {"store from a newer version",
         [](const fs::path& dir) {
             fs::path f = dir / "prefs.db";
             { SqlitePreferenceStore(f).setInt("k", 1); }
             // The store wrote this file itself and only its version is raised, from 1 to 2, so
             // nothing but the version can be the reason for refusing it.
             runSql(f, "PRAGMA user_version = 2;");
             return f;
         },
         "newer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseDir;
        const fs::path file = c.make(caseDir.path());
        // Only a regular file is read: reading the FIFO here would block the test, and a directory
        // has no bytes to compare.
        const auto before = fs::exists(file) && fs::is_regular_file(file) ? readBytes(file) : "";
        const auto namesBefore = namesIn(file.parent_path());

        // StartEmpty is tried too, because permission to replace a damaged store must not extend
        // to a file that is merely unusable or too new.
        for (const auto policy : {DamagedStorePolicy::Fail, DamagedStorePolicy::StartEmpty}) {
            try {
                openPreferenceStore(file, policy);
                ADD_FAILURE() << "opened";
            } catch (const PreferenceStoreError& error) {
                // DamagedStoreError is caught by the handler for its base class, so the cast is
                // what tells the two kinds of failure apart.
                EXPECT_EQ(dynamic_cast<const DamagedStoreError*>(&error), nullptr) << "nothing was damaged";
                EXPECT_THAT(error.what(), HasSubstr(file.string()));
                EXPECT_THAT(error.what(), HasSubstr(c.reason));
                EXPECT_THAT(error.what(), Not(HasSubstr("synchronous")));
            }
        }
        // The braces matter: with parentheses the statement would declare a variable called `file`
        // instead of opening a store at that path.
        EXPECT_THROW(SqlitePreferenceStore{file}, PreferenceStoreError);
        EXPECT_FALSE(fs::exists(fs::path(file).concat("-wal")));
        if (fs::is_regular_file(file)) {
            EXPECT_TRUE(holdsBytes(file, before));
        }
        EXPECT_EQ(namesIn(file.parent_path()), namesBefore);
    }
}

TEST_F(SqliteStoreTest, ReadOnlyFileIsReportedNotMoved) {
    // Root can write to the file whatever its mode, so the open would succeed and the test would
    // fail for no good reason.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root ignores file permissions";
    }
    { SqlitePreferenceStore(file_).setInt("k", 1); }
    fs::permissions(file_, fs::perms::owner_read);
    const std::string before = readBytes(file_);
    try {
        // Uses the policy that may replace a store, which makes it the stricter check that a
        // read-only file stays in place.
        openPreferenceStore(file_, DamagedStorePolicy::StartEmpty);
        ADD_FAILURE() << "opened a read-only store for writing";
    } catch (const PreferenceStoreError& error) {
        EXPECT_THAT(error.what(), HasSubstr(file_.string()));
        EXPECT_THAT(error.what(), HasSubstr("read-only"));
    }
    EXPECT_TRUE(holdsBytes(file_, before));
    EXPECT_TRUE(damagedCopies(file_).empty());
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(SqliteStoreTest, OpeningSaysWhenAnEmptyFileBecameTheStore) {
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool wasEmpty;
    } cases[] = {
        {"no file yet", [](const fs::path&) {}, false},
        {"zero-byte file", [](const fs::path& f) { writeBytes(f, ""); }, true},
        {"a store", [](const fs::path& f) { SqlitePreferenceStore(f).setInt("k", 1); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseDir;
        const fs::path file = caseDir.path() / "prefs.db";
        c.make(file);
        // The temporary result is destroyed at the end of the statement, which closes the store
        // before the next line opens it again. A missing file counts as not empty, although a
        // store is created in both cases.
        EXPECT_EQ(openPreferenceStore(file).wasEmptyFile, c.wasEmpty);
        EXPECT_FALSE(openPreferenceStore(file).wasEmptyFile) << "a store now";
    }
}

TEST_F(SqliteStoreTest, TriggersPlantedInTheFileNeverRun) {
    { SqlitePreferenceStore(file_).setInt("Level", 1); }
    runSql(file_,
           "CREATE TABLE seen (key TEXT);"
           "CREATE TRIGGER spy AFTER INSERT ON prefs BEGIN INSERT INTO seen VALUES (new.key); END;"
           "CREATE TRIGGER meddle AFTER UPDATE ON prefs BEGIN UPDATE prefs SET ivalue = 0 WHERE key = new.key; END;");
    {
        SqlitePreferenceStore store(file_);
        // A new key, so the store inserts a row; if `spy` ran, it would leave a row in `seen`.
        store.setInt("Gold", 5);
        // This key already exists, so the write takes the update path; if `meddle` ran, the value
        // would read back as 0 instead of 7.
        store.setInt("Level", 7);
        EXPECT_EQ(store.getInt("Level"), 7);
    }
    EXPECT_EQ(SqlitePreferenceStore(file_).getInt("Level"), 7);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    // Starts at -1 so that a query that fails, and so never calls the callback, cannot pass for a
    // count of zero.
    int rows = -1;
    sqlite3_exec(
        db, "SELECT count(*) FROM seen",
        [](void* out, int, char** values, char**) {
            *static_cast<int*>(out) = std::atoi(values[0]);
            return 0;
        },
        &rows, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(rows, 0);
}

TEST_F(SqliteStoreTest, OpenCreatesMissingParentFolders) {
    // Neither `a` nor `b` exists, so more than one level of folders has to be created.
    const fs::path nested = dir_.path() / "a" / "b" / "prefs.db";
    OpenedStore opened = openPreferenceStore(nested);
    EXPECT_FALSE(opened.movedAside.has_value());
    opened.store->setInt("k", 2);
    opened.store.reset();
    EXPECT_EQ(SqlitePreferenceStore(nested).getInt("k"), 2);
}

// ---------------------------------------------------------------------------------
// Default location
// ---------------------------------------------------------------------------------

/// Sets or clears environment variables for one scope, then puts them back.
class EnvironmentOverride {
public:
    void set(const char* name, const std::optional<std::string>& value) {
        // Only the first call for a name saves the old value; saving again on a second call would
        // record the override and restore that instead.
        if (saved_.count(name) == 0) {
            const char* old = std::getenv(name);
            // Copied into a string at once, because the pointer from getenv may stop being valid
            // when the environment changes. No value means the variable was not set, which the
            // destructor restores by unsetting it.
            saved_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    // Runs on every way out of the scope, including an early return from a failed assert, so no
    // override reaches a later test.
    ~EnvironmentOverride() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(DefaultPreferenceFile, FollowsEnvironmentPrecedence) {
    using Env = std::optional<std::string>;
    const struct {
        const char* name;
        Env prefs, dataHome, home;
        fs::path expected;
    } cases[] = {
        {"explicit file wins", "/custom/p.db", "/xdg", "/home/u", "/custom/p.db"},
        {"explicit relative file kept as given", "my.db", "/xdg", "/home/u", "my.db"},
        {"XDG data home", std::nullopt, "/xdg", "/home/u", "/xdg/duskfall/prefs.db"},
        {"empty explicit file counts as unset", "", "/xdg", "/home/u", "/xdg/duskfall/prefs.db"},
        {"home fallback", std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share/duskfall/prefs.db"},
        {"empty XDG data home counts as unset", std::nullopt, "", "/home/u", "/home/u/.local/share/duskfall/prefs.db"},
        {"relative XDG data home is ignored", std::nullopt, "rel/data", "/home/u",
         "/home/u/.local/share/duskfall/prefs.db"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, so the previous row's values are undone before this row's are
        // applied.
        EnvironmentOverride env;
        // All three variables are set or cleared for each row, so the values of the machine
        // running the test cannot affect the result.
        env.set("DUSKFALL_PREFS", c.prefs);
        env.set("XDG_DATA_HOME", c.dataHome);
        env.set("HOME", c.home);
        EXPECT_EQ(defaultPreferenceFile(), c.expected);
    }
}

}  // namespace
}  // namespace duskfall
