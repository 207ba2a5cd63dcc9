#pragma once
// What the store suites share: files written and read byte for byte, SQL run on a
// store file, the damaged copies beside it, and a fixture with a fresh store path.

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

namespace duskfall::test {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// ---------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------

inline std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Compares file contents without dumping kilobytes of binary on failure.
inline ::testing::AssertionResult holdsBytes(const fs::path& file, const std::string& expected) {
    if (!fs::exists(file)) {
        return ::testing::AssertionFailure() << file << " is missing";
    }
    const std::string actual = readBytes(file);
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    std::size_t firstDifference = 0;
    while (firstDifference < actual.size() && firstDifference < expected.size() &&
           actual[firstDifference] == expected[firstDifference]) {
        ++firstDifference;
    }
    return ::testing::AssertionFailure() << file << " changed: " << actual.size() << " bytes instead of "
                                         << expected.size() << ", first difference at byte " << firstDifference;
}

inline void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline fs::path withSuffix(const fs::path& file, const std::string& suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

/// Runs SQL on a file with the plain SQLite API, as another program would.
inline void runSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error != nullptr ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

/// Every `<prefix>.damaged-*` file next to `file`, sidecars excluded.
inline std::set<fs::path> damagedCopies(const fs::path& file) {
    static const std::regex kName(R"(.*\.damaged-\d{8}T\d{6}Z(-\d+)?)");
    std::set<fs::path> found;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(file.filename().string() + ".damaged-", 0) == 0 && std::regex_match(name, kName)) {
            found.insert(entry.path());
        }
    }
    return found;
}

/// The names in a folder, to check that nothing was added or left behind.
inline std::set<std::string> namesIn(const fs::path& dir) {
    std::set<std::string> names;
    if (fs::is_directory(dir)) {
        for (const auto& entry : fs::directory_iterator(dir)) {
            names.insert(entry.path().filename().string());
        }
    }
    return names;
}

/// A valid store file holding enough rows to span many pages, closed cleanly.
inline void writeLargeStore(const fs::path& file) {
    SqlitePreferenceStore store(file);
    for (int i = 0; i < 400; ++i) {
        store.setString("key." + std::to_string(i), std::string(200, static_cast<char>('a' + i % 26)));
    }
}

inline PrefValue intValue(std::int32_t value) {
    PrefValue v;
    v.kind = PrefValue::Kind::Int;
    v.intValue = value;
    return v;
}

inline PrefValue stringValue(std::string value) {
    PrefValue v;
    v.kind = PrefValue::Kind::String;
    v.stringValue = std::move(value);
    return v;
}

/// Checks every read path of a store against what one key should hold.
inline void expectHolds(const PreferenceStore& store, const std::string& key,
                        const std::optional<PrefValue>& expected) {
    const std::optional<PrefValue> got = store.get(key);
    ASSERT_EQ(got.has_value(), expected.has_value());
    EXPECT_EQ(store.hasKey(key), expected.has_value());
    if (!expected) {
        EXPECT_EQ(store.getInt(key), 0);
        EXPECT_EQ(store.getString(key), "");
        return;
    }
    EXPECT_EQ(got->kind, expected->kind);
    if (expected->kind == PrefValue::Kind::Int) {
        EXPECT_EQ(got->intValue, expected->intValue);
        EXPECT_EQ(store.getInt(key), expected->intValue);
        EXPECT_EQ(store.getString(key), "") << "an int key reads as an empty string";
    } else {
        EXPECT_EQ(got->stringValue, expected->stringValue);
        EXPECT_EQ(store.getString(key), expected->stringValue);
        EXPECT_EQ(store.getInt(key), 0) << "a string key reads as 0";
    }
}

class SqliteStoreTest : public ::testing::Test {
protected:
    TempDir dir_;
    fs::path file_ = dir_.path() / "prefs.db";
};

}  // namespace duskfall::test
