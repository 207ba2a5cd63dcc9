#pragma once
// The persistent preference store: integer and string values by case-sensitive key.
//
// Semantics every backend keeps:
//  - a key holds either an integer (32-bit signed) or a string; writing one kind
//    replaces the other;
//  - reading a missing key gives 0 (getInt) or "" (getString); reading the other kind
//    than the one stored gives the same defaults;
//  - every write is durable when the call returns (a crash right after loses nothing);
//  - the game never deletes keys, the `duskfall prefs unset` tool does (`remove`).
//
// Backends: `SqlitePreferenceStore` (one file, WAL, one transaction per write) and
// `MemoryPreferenceStore` (tests, `--memory`). Open a file store through
// `openPreferenceStore`, which keeps a damaged file aside instead of replacing it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace duskfall {

/// A stored value: an integer or a string.
struct PrefValue {
    enum class Kind { Int, String };
    Kind kind = Kind::Int;
    std::int32_t intValue = 0;
    std::string stringValue;
};

/// Thrown when a store cannot be opened or written; `what()` names the file.
class PreferenceStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual std::int32_t getInt(const std::string& key) const = 0;
    virtual void setInt(const std::string& key, std::int32_t value) = 0;
    virtual std::string getString(const std::string& key) const = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual bool hasKey(const std::string& key) const = 0;
    /// What is stored under `key`, if anything.
    virtual std::optional<PrefValue> get(const std::string& key) const = 0;
    /// Removes a key; true when it existed.
    virtual bool remove(const std::string& key) = 0;
    /// Every key, sorted by key.
    virtual std::vector<std::string> keys() const = 0;
};

class MemoryPreferenceStore final : public PreferenceStore {
public:
    MemoryPreferenceStore();
    ~MemoryPreferenceStore() override;
    std::int32_t getInt(const std::string& key) const override;
    void setInt(const std::string& key, std::int32_t value) override;
    std::string getString(const std::string& key) const override;
    void setString(const std::string& key, const std::string& value) override;
    bool hasKey(const std::string& key) const override;
    std::optional<PrefValue> get(const std::string& key) const override;
    bool remove(const std::string& key) override;
    std::vector<std::string> keys() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class SqlitePreferenceStore final : public PreferenceStore {
public:
    /// Opens or creates the store file. Throws `PreferenceStoreError` naming the file
    /// when it is not a valid store (not SQLite, wrong schema, unreadable).
    explicit SqlitePreferenceStore(const std::filesystem::path& file);
    ~SqlitePreferenceStore() override;
    std::int32_t getInt(const std::string& key) const override;
    void setInt(const std::string& key, std::int32_t value) override;
    std::string getString(const std::string& key) const override;
    void setString(const std::string& key, const std::string& value) override;
    bool hasKey(const std::string& key) const override;
    std::optional<PrefValue> get(const std::string& key) const override;
    bool remove(const std::string& key) override;
    std::vector<std::string> keys() const override;

    const std::filesystem::path& file() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// Where the default store file lives: `$DUSKFALL_PREFS` if set, else
/// `$XDG_DATA_HOME/duskfall/prefs.db`, else `~/.local/share/duskfall/prefs.db`.
std::filesystem::path defaultPreferenceFile();

enum class DamagedStorePolicy {
    Fail,        ///< throw `PreferenceStoreError` (after moving the file aside)
    StartEmpty,  ///< move the file aside and start on a new, empty store
};

struct OpenedStore {
    std::unique_ptr<PreferenceStore> store;
    /// Set when a damaged file was found and moved aside: where it went.
    std::optional<std::filesystem::path> movedAside;
    /// The file was there but empty (zero bytes), and became a new store.
    bool wasEmptyFile = false;
};

/// A file that was not a valid store, now moved aside (policy Fail). Other failures
/// (locks, permissions, a newer store, a path that is not a regular file) are plain
/// PreferenceStoreErrors and move nothing.
class DamagedStoreError : public PreferenceStoreError {
public:
    DamagedStoreError(const std::string& what, std::filesystem::path movedTo);
    const std::filesystem::path& movedTo() const { return movedTo_; }

private:
    std::filesystem::path movedTo_;
};

/// Opens a file store, creating parent folders (and the file) durably. A file that is
/// not a valid store is renamed to `<file>.damaged-<UTC timestamp>` (never overwritten
/// or deleted) and then handled by `policy`; the DamagedStoreError thrown names the
/// file and where it was moved.
OpenedStore openPreferenceStore(const std::filesystem::path& file,
                                DamagedStorePolicy policy = DamagedStorePolicy::Fail);

}  // namespace duskfall
