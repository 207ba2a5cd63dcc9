// The SQLite backend of the preference store. The default store location and the
// opener that keeps damaged files aside are preference_store.cpp.
//
// File layout: one table `prefs` (WITHOUT ROWID, keyed by the raw key bytes), marked
// as ours by `PRAGMA application_id` = 'DSKF' and `PRAGMA user_version` = 1. The
// connection runs in WAL mode with synchronous=FULL, so every autocommitted write is
// on disk when `sqlite3_step` returns.
//
// Opening validates before it changes anything: the checks run inside one
// `BEGIN IMMEDIATE` transaction (so two processes creating the same new file do not
// race), and checkpoint-on-close stays off until the file has proven to be ours, so a
// foreign or damaged file (and its WAL) is left byte for byte as it was found.

#include "platform/prefs/preference_store.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/file_kind.h"
#include "platform/prefs/store_file.h"

namespace duskfall {

namespace fs = std::filesystem;
using store_file::inQuotes;
using store_file::InvalidStoreError;
using store_file::storeName;
using store_file::syncFolder;

namespace {

constexpr int kApplicationId = 0x44534B46;  // "DSKF"
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 5000;

// Kind codes as stored in the `kind` column.
constexpr int kKindInt = 0;
constexpr int kKindString = 1;
static_assert(kKindInt == 0 && kKindString == 1, "the codes the schema's CHECK and the upserts spell out");

constexpr const char* kCreateSchema =
    "CREATE TABLE prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL CHECK (kind IN (0, 1)),"
    " ivalue INTEGER CHECK (ivalue BETWEEN -2147483648 AND 2147483647),"
    " svalue TEXT,"
    " CHECK ((kind = 0 AND ivalue IS NOT NULL AND svalue IS NULL)"
    "     OR (kind = 1 AND svalue IS NOT NULL AND ivalue IS NULL))"
    ") WITHOUT ROWID";

bool isDamageCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string describeDamage(int rc, const std::string& detail) {
    if ((rc & 0xff) == SQLITE_NOTADB) {
        return "not an SQLite database (" + detail + ")";
    }
    return "damaged (" + detail + ")";
}

/// Resets a cached statement when a call is done with it, whichever way it leaves.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StatementUse() { sqlite3_reset(stmt_); }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* stmt_;
};

/// Binds a std::string as TEXT with its exact length (keys may hold any bytes). The
/// bytes must outlive the step, which every caller guarantees.
int bindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const int size = sqlite3_column_bytes(stmt, column);
    return bytes == nullptr ? std::string() : std::string(bytes, static_cast<std::size_t>(size));
}

}  // namespace

// ---------------------------------------------------------------------------------
// SqlitePreferenceStore
// ---------------------------------------------------------------------------------

struct SqlitePreferenceStore::Impl {
    fs::path file;
    sqlite3* db = nullptr;
    // Cached statements; reads use them from const methods, hence one thread at a time.
    sqlite3_stmt* selectValue = nullptr;
    sqlite3_stmt* upsertInt = nullptr;
    sqlite3_stmt* upsertString = nullptr;
    sqlite3_stmt* deleteKey = nullptr;
    sqlite3_stmt* selectKeys = nullptr;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    ~Impl() { close(); }

    void close() {
        for (sqlite3_stmt** stmt : {&selectValue, &upsertInt, &upsertString, &deleteKey, &selectKeys}) {
            sqlite3_finalize(*stmt);
            *stmt = nullptr;
        }
        // Closing also rolls back a validation transaction left open by a failed open.
        sqlite3_close_v2(db);
        db = nullptr;
    }

    /// After a failed open. Reading a WAL-mode file makes SQLite create an empty
    /// `-wal` and a `-shm` index; when the file came without a WAL, checkpoint-on-close
    /// goes back on so SQLite removes both itself, which it only does holding the
    /// exclusive lock, i.e. when no other connection uses them. A WAL that was there
    /// before may hold data and stays exactly as it was.
    void closeAfterFailedOpen(bool hadWal) {
        if (db != nullptr && !hadWal) {
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        }
        close();
    }

    std::string lastError() const { return db != nullptr ? sqlite3_errmsg(db) : "out of memory"; }

    /// Error for a failure at open: damage codes become InvalidStoreError.
    [[noreturn]] void failOpen(int rc, const std::string& doing) const {
        const std::string detail = lastError();
        if (isDamageCode(rc)) {
            throw InvalidStoreError(storeName(file) + " is not a valid store: " + describeDamage(rc, detail));
        }
        throw PreferenceStoreError("cannot open " + storeName(file) + ": " + doing + " failed: " + detail);
    }

    [[noreturn]] void invalid(const std::string& why) const {
        throw InvalidStoreError(storeName(file) + " is not a valid store: " + why);
    }

    void execOpen(const char* sql, const char* doing) {
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            failOpen(rc, doing);
        }
    }

    /// Runs a statement during open and hands each row to `onRow`.
    template <typename OnRow>
    void queryOpen(const char* sql, OnRow&& onRow) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            failOpen(rc, sql);
        }
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            onRow(stmt);
        }
        if (rc != SQLITE_DONE) {
            const int code = sqlite3_extended_errcode(db);
            std::string detail = lastError();
            sqlite3_finalize(stmt);
            if (isDamageCode(code)) {
                invalid(describeDamage(code, detail));
            }
            throw PreferenceStoreError("cannot open " + storeName(file) + ": " + sql + " failed: " + detail);
        }
        sqlite3_finalize(stmt);
    }

    int pragmaInt(const char* sql) {
        int value = 0;
        queryOpen(sql, [&](sqlite3_stmt* stmt) { value = sqlite3_column_int(stmt, 0); });
        return value;
    }

    /// Creates the file when it is missing, so that a folder we may not write to is
    /// reported as such; a file already there must be a regular one (a FIFO or a
    /// folder is named, never opened: opening a FIFO would wait for a writer).
    /// True when this call created the file.
    bool createOrCheckKind() const {
        const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            struct stat st {};
            const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
            ::close(fd);
            if (!regular) {
                throw PreferenceStoreError("cannot open " + storeName(file) + ": it is " + fileKindName(st.st_mode));
            }
            return false;
        }
        if (errno != ENOENT) {
            throw PreferenceStoreError("cannot open " + storeName(file) + ": " + std::strerror(errno));
        }
        const int created = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (created < 0) {
            if (errno == EEXIST) {
                return false;  // another process was quicker; the check below sorts it out
            }
            throw PreferenceStoreError("cannot create " + storeName(file) + ": " + std::strerror(errno));
        }
        ::close(created);
        return true;
    }

    /// Rejects a file that is not SQLite before SQLite sees it: given a `-wal` beside
    /// the file, SQLite would first replay it into a rebuilt `-shm`, changing the very
    /// files that are about to be kept aside.
    void checkHeader() const {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            return;  // unreadable: SQLite reports why
        }
        static constexpr char kMagic[] = "SQLite format 3";  // with its NUL: 16 bytes
        char header[sizeof kMagic] = {};
        in.read(header, sizeof header);
        const auto got = in.gcount();
        if (got > 0 &&
            (got < static_cast<std::streamsize>(sizeof header) || std::memcmp(header, kMagic, sizeof header) != 0)) {
            invalid("not an SQLite database (no SQLite header)");
        }
    }

    void open() {
        const bool created = createOrCheckKind();
        checkHeader();
        const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE, nullptr);
        if (rc != SQLITE_OK) {
            // db may be null (out of memory); otherwise it carries the message.
            throw PreferenceStoreError("cannot open " + storeName(file) + ": " +
                                       (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        }
        // Asked for read-write, SQLite quietly settles for read-only when the file
        // is not writable; a store that cannot take writes is no store at all.
        if (sqlite3_db_readonly(db, "main") == 1) {
            throw PreferenceStoreError("cannot open " + storeName(file) + " for writing: the file is read-only");
        }
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        // The file may come from anywhere: no schema tricks, no unsafe functions in
        // views or triggers, no triggers or views at all (the store uses neither, and a
        // planted trigger would run on the game's writes), no double-quoted strings, and
        // no writes on close until it is known to be ours.
        sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        execOpen("PRAGMA synchronous = FULL", "setting up the connection");
        execOpen("PRAGMA cell_size_check = ON", "setting up the connection");

        validateOrCreate();
        // Prepared before anything changes the file: the schema check above makes them
        // succeed, and if one still failed the file would be left as it was found.
        prepare(&selectValue, "SELECT kind, ivalue, svalue FROM prefs WHERE key = ?1");
        prepare(&upsertInt,
                "INSERT INTO prefs (key, kind, ivalue, svalue) VALUES (?1, 0, ?2, NULL)"
                " ON CONFLICT (key) DO UPDATE SET"
                " kind = excluded.kind, ivalue = excluded.ivalue, svalue = excluded.svalue");
        prepare(&upsertString,
                "INSERT INTO prefs (key, kind, ivalue, svalue) VALUES (?1, 1, NULL, ?2)"
                " ON CONFLICT (key) DO UPDATE SET"
                " kind = excluded.kind, ivalue = excluded.ivalue, svalue = excluded.svalue");
        prepare(&deleteKey, "DELETE FROM prefs WHERE key = ?1");
        prepare(&selectKeys, "SELECT key FROM prefs ORDER BY key");
        if (created) {
            // The file's name in its folder must be as durable as the writes into it.
            syncFolder(file.parent_path());
        }

        std::string mode;
        queryOpen("PRAGMA journal_mode = WAL", [&](sqlite3_stmt* stmt) { mode = columnText(stmt, 0); });
        if (mode != "wal") {
            throw PreferenceStoreError("cannot open " + storeName(file) +
                                       ": could not switch it to WAL mode (journal mode stays '" + mode + "')");
        }
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    }

    /// Inside one write transaction: create the schema in an empty database, or check
    /// that an existing one is ours and undamaged.
    void validateOrCreate() {
        execOpen("BEGIN IMMEDIATE", "starting the check");

        const int applicationId = pragmaInt("PRAGMA application_id");
        const int version = pragmaInt("PRAGMA user_version");
        std::string objects;
        int objectCount = 0;
        constexpr int kObjectsNamed = 5;  // a foreign file may hold thousands
        queryOpen("SELECT type, name FROM sqlite_master ORDER BY name", [&](sqlite3_stmt* stmt) {
            if (objectCount < kObjectsNamed) {
                objects += (objectCount == 0 ? "" : ", ") + columnText(stmt, 0) + " " + columnText(stmt, 1);
            }
            ++objectCount;
        });
        if (objectCount > kObjectsNamed) {
            objects += " and " + std::to_string(objectCount - kObjectsNamed) + " more";
        }

        if (objectCount == 0 && applicationId == 0 && version == 0) {
            // A new file, or an SQLite database nobody has put anything in yet.
            execOpen(kCreateSchema, "creating the table");
            execOpen("PRAGMA application_id = 1146309446", "marking the file");
            execOpen("PRAGMA user_version = 1", "marking the file");
            static_assert(kApplicationId == 1146309446 && kSchemaVersion == 1,
                          "the marking pragmas above spell these out");
            execOpen("COMMIT", "creating the store");
            return;
        }

        if (applicationId != kApplicationId) {
            invalid(objectCount == 0 ? "it is an SQLite database of another program (application id " +
                                           std::to_string(applicationId) + ")"
                                     : "it is an SQLite database of another program (holding " + objects + ")");
        }
        if (version > kSchemaVersion) {
            // Not damage: a newer build wrote it. Leave it where it is.
            throw PreferenceStoreError(storeName(file) +
                                       " was written by a newer duskfall (store "
                                       "version " +
                                       std::to_string(version) + ", this build reads version " +
                                       std::to_string(kSchemaVersion) + ")");
        }
        if (version != kSchemaVersion) {
            invalid("unknown store version " + std::to_string(version));
        }
        checkColumns();
        checkTableDefinition();
        checkIntegrity();
        execOpen("COMMIT", "finishing the check");
    }

    void checkColumns() {
        static constexpr const char* kExpected[] = {"key", "kind", "ivalue", "svalue"};
        std::size_t index = 0;
        bool matches = true;
        queryOpen("PRAGMA table_info(prefs)", [&](sqlite3_stmt* stmt) {
            matches = matches && index < std::size(kExpected) && columnText(stmt, 1) == kExpected[index];
            ++index;
        });
        if (index == 0) {
            invalid("the prefs table is missing");
        }
        if (!matches || index != std::size(kExpected)) {
            invalid("the prefs table has unexpected columns");
        }
    }

    /// The names are right; so must be the rest: key, constraints, WITHOUT ROWID. The
    /// statements the store runs rely on all of it.
    void checkTableDefinition() {
        std::string sql;
        queryOpen("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'prefs'",
                  [&](sqlite3_stmt* stmt) { sql = columnText(stmt, 0); });
        if (sql != kCreateSchema) {
            invalid("the prefs table is not defined as a store's (key, checks or layout differ)");
        }
    }

    /// The full check, not the quick one: a store is a few pages, and the quick check
    /// misses rows out of key order, which make the store's upserts add a second row
    /// for a key while reads still find the first.
    void checkIntegrity() {
        std::string problems;
        queryOpen("PRAGMA integrity_check(5)", [&](sqlite3_stmt* stmt) {
            const std::string line = columnText(stmt, 0);
            if (line != "ok") {
                problems += (problems.empty() ? "" : "; ") + line;
            }
        });
        if (!problems.empty()) {
            invalid("damaged (" + problems + ")");
        }
    }

    void prepare(sqlite3_stmt** stmt, const char* sql) {
        const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        if (rc != SQLITE_OK) {
            failOpen(rc, "preparing statements");
        }
    }

    [[noreturn]] void failRead(const std::string& key) const {
        throw PreferenceStoreError("cannot read " + inQuotes(key) + " from " + storeName(file) + ": " + lastError());
    }

    [[noreturn]] void failWrite(const std::string& key) const {
        throw PreferenceStoreError("cannot write " + inQuotes(key) + " to " + storeName(file) + ": " + lastError());
    }

    std::optional<PrefValue> lookup(const std::string& key) const {
        StatementUse use(selectValue);
        if (bindText(selectValue, 1, key) != SQLITE_OK) {
            failRead(key);
        }
        const int rc = sqlite3_step(selectValue);
        if (rc == SQLITE_DONE) {
            return std::nullopt;
        }
        if (rc != SQLITE_ROW) {
            failRead(key);
        }
        PrefValue value;
        if (sqlite3_column_int(selectValue, 0) == kKindString) {
            value.kind = PrefValue::Kind::String;
            value.stringValue = columnText(selectValue, 2);
        } else {
            value.kind = PrefValue::Kind::Int;
            // The table's CHECK keeps ivalue within 32 bits.
            value.intValue = static_cast<std::int32_t>(sqlite3_column_int64(selectValue, 1));
        }
        return value;
    }

    /// Steps a bound write statement; a write is only reported done once committed.
    void runWrite(sqlite3_stmt* stmt, const std::string& key) {
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            failWrite(key);
        }
    }
};

SqlitePreferenceStore::SqlitePreferenceStore(const fs::path& file) : impl_(std::make_unique<Impl>()) {
    impl_->file = file;
    std::error_code ec;
    const bool hadWal = fs::exists(fs::path(file).concat("-wal"), ec);
    try {
        impl_->open();
    } catch (...) {
        impl_->closeAfterFailedOpen(hadWal);
        throw;
    }
}

SqlitePreferenceStore::~SqlitePreferenceStore() = default;

const fs::path& SqlitePreferenceStore::file() const { return impl_->file; }

std::int32_t SqlitePreferenceStore::getInt(const std::string& key) const {
    const auto value = impl_->lookup(key);
    return value && value->kind == PrefValue::Kind::Int ? value->intValue : 0;
}

void SqlitePreferenceStore::setInt(const std::string& key, std::int32_t value) {
    sqlite3_stmt* stmt = impl_->upsertInt;
    StatementUse use(stmt);
    if (bindText(stmt, 1, key) != SQLITE_OK || sqlite3_bind_int(stmt, 2, value) != SQLITE_OK) {
        impl_->failWrite(key);
    }
    impl_->runWrite(stmt, key);
}

std::string SqlitePreferenceStore::getString(const std::string& key) const {
    auto value = impl_->lookup(key);
    return value && value->kind == PrefValue::Kind::String ? std::move(value->stringValue) : std::string();
}

void SqlitePreferenceStore::setString(const std::string& key, const std::string& value) {
    sqlite3_stmt* stmt = impl_->upsertString;
    StatementUse use(stmt);
    if (bindText(stmt, 1, key) != SQLITE_OK || bindText(stmt, 2, value) != SQLITE_OK) {
        impl_->failWrite(key);
    }
    impl_->runWrite(stmt, key);
}

bool SqlitePreferenceStore::hasKey(const std::string& key) const { return impl_->lookup(key).has_value(); }

std::optional<PrefValue> SqlitePreferenceStore::get(const std::string& key) const { return impl_->lookup(key); }

bool SqlitePreferenceStore::remove(const std::string& key) {
    sqlite3_stmt* stmt = impl_->deleteKey;
    StatementUse use(stmt);
    if (bindText(stmt, 1, key) != SQLITE_OK) {
        impl_->failWrite(key);
    }
    impl_->runWrite(stmt, key);
    return sqlite3_changes(impl_->db) > 0;
}

std::vector<std::string> SqlitePreferenceStore::keys() const {
    sqlite3_stmt* stmt = impl_->selectKeys;
    StatementUse use(stmt);
    std::vector<std::string> result;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        result.push_back(columnText(stmt, 0));
    }
    if (rc != SQLITE_DONE) {
        throw PreferenceStoreError("cannot list the keys of " + storeName(impl_->file) + ": " + impl_->lastError());
    }
    return result;
}

}  // namespace duskfall
