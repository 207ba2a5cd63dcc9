// The default store location, and the opener that keeps damaged files aside (the
// SQLite backend itself is sqlite_preference_store.cpp).

#include "platform/prefs/preference_store.h"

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

namespace store_file {

void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::string inQuotes(const std::string& text) { return "'" + text + "'"; }

std::string inQuotes(const fs::path& file) { return inQuotes(file.string()); }

std::string storeName(const fs::path& file) { return "preference store " + inQuotes(file); }

}  // namespace store_file

using store_file::inQuotes;
using store_file::InvalidStoreError;
using store_file::storeName;
using store_file::syncFolder;

// ---------------------------------------------------------------------------------
// Default location
// ---------------------------------------------------------------------------------

namespace {

/// An environment variable, with an empty value counted as unset.
std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

std::optional<std::string> homeFromPasswd() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr || *found->pw_dir == '\0') {
        return std::nullopt;
    }
    return std::string(found->pw_dir);
}

}  // namespace

fs::path defaultPreferenceFile() {
    if (auto explicitFile = environment("DUSKFALL_PREFS")) {
        return fs::path(*explicitFile);
    }
    // Per the XDG base directory rules a relative XDG_DATA_HOME is invalid and ignored.
    if (auto dataHome = environment("XDG_DATA_HOME"); dataHome && fs::path(*dataHome).is_absolute()) {
        return fs::path(*dataHome) / "duskfall" / "prefs.db";
    }
    auto home = environment("HOME");
    if (!home) {
        home = homeFromPasswd();
    }
    if (!home) {
        throw PreferenceStoreError("cannot place the preference store: no home folder (set DUSKFALL_PREFS or HOME)");
    }
    return fs::path(*home) / ".local" / "share" / "duskfall" / "prefs.db";
}

// ---------------------------------------------------------------------------------
// Opening, with damaged files kept aside
// ---------------------------------------------------------------------------------

namespace {

// SQLite's companions of a database file; they belong to it and move with it. A WAL
// left behind would be replayed into the fresh store created at the old name.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

fs::path withSuffix(const fs::path& file, const std::string& suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

bool pathExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

/// Renames `from` to `to` unless `to` exists; false when it does. A hard link then an
/// unlink makes the "unless" atomic; file systems without hard links fall back to
/// check-then-rename.
bool moveWithoutReplacing(const fs::path& from, const fs::path& to) {
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) != 0) {
            const int error = errno;
            ::unlink(to.c_str());
            throw std::system_error(error, std::generic_category(), "unlink " + inQuotes(from));
        }
        return true;
    }
    const int error = errno;
    if (error == EEXIST) {
        return false;
    }
    if (error != EPERM && error != EOPNOTSUPP && error != ENOTSUP && error != EXDEV && error != EMLINK) {
        throw std::system_error(error, std::generic_category(), "link " + inQuotes(from));
    }
    if (pathExists(to)) {
        return false;
    }
    fs::rename(from, to);
    return true;
}

/// Moves a damaged store and its sidecars to `<file>.damaged-<stamp>[-n]`.
fs::path moveAside(const fs::path& file) {
    const std::string stamp = utcStamp();
    try {
        for (int attempt = 0; attempt < 1000; ++attempt) {
            fs::path target =
                withSuffix(file, ".damaged-" + stamp + (attempt == 0 ? "" : "-" + std::to_string(attempt)));
            bool taken = pathExists(target);
            for (const char* sidecar : kSidecars) {
                taken = taken || pathExists(withSuffix(target, sidecar));
            }
            if (taken || !moveWithoutReplacing(file, target)) {
                continue;
            }
            for (const char* sidecar : kSidecars) {
                const fs::path from = withSuffix(file, sidecar);
                if (pathExists(from) && !moveWithoutReplacing(from, withSuffix(target, sidecar))) {
                    throw PreferenceStoreError(storeName(file) + " was moved aside to " + inQuotes(target) +
                                               " but its " + sidecar + " file could not follow: the name is taken");
                }
            }
            return target;
        }
    } catch (const std::system_error& error) {
        throw PreferenceStoreError(storeName(file) + " is damaged and could not be moved aside: " + error.what());
    }
    throw PreferenceStoreError(storeName(file) + " is damaged and could not be moved aside: no free name");
}

/// Creates the missing folders above `file`, each made durable in its parent.
void createFolders(const fs::path& file) {
    std::vector<fs::path> missing;
    for (fs::path folder = file.parent_path(); !folder.empty() && !pathExists(folder); folder = folder.parent_path()) {
        missing.push_back(folder);
        if (folder == folder.parent_path()) {
            break;
        }
    }
    std::error_code ec;
    if (!missing.empty()) {
        fs::create_directories(file.parent_path(), ec);
    }
    if (ec) {
        throw PreferenceStoreError("cannot create the folder " + inQuotes(file.parent_path()) + " for " +
                                   storeName(file) + ": " + ec.message());
    }
    for (const fs::path& folder : missing) {
        syncFolder(folder.parent_path());
    }
}

bool isEmptyRegularFile(const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

}  // namespace

DamagedStoreError::DamagedStoreError(const std::string& what, fs::path movedTo)
    : PreferenceStoreError(what), movedTo_(std::move(movedTo)) {}

OpenedStore openPreferenceStore(const fs::path& file, DamagedStorePolicy policy) {
    createFolders(file);
    // An empty file is taken as a new store (an interrupted first start leaves one), but
    // it may also be a store something truncated: the caller is told either way.
    const bool wasEmpty = isEmptyRegularFile(file);

    fs::path movedTo;
    try {
        return OpenedStore{std::make_unique<SqlitePreferenceStore>(file), std::nullopt, wasEmpty};
    } catch (const InvalidStoreError& error) {
        // The failed store has closed its connection by now, so the file is free to move.
        movedTo = moveAside(file);
        if (policy == DamagedStorePolicy::Fail) {
            throw DamagedStoreError(std::string(error.what()) + "; it was moved aside to " + inQuotes(movedTo),
                                    movedTo);
        }
    }
    return OpenedStore{std::make_unique<SqlitePreferenceStore>(file), movedTo, false};
}

}  // namespace duskfall
