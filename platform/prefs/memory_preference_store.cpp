// The memory backend: a sorted map, so `keys()` comes out in the same byte order as
// the SQLite backend's BINARY collation (std::string compares as unsigned char).

#include "platform/prefs/preference_store.h"

#include <map>

namespace duskfall {

// One map holds both kinds of value, so a key has a single entry, either an int or a string.
struct MemoryPreferenceStore::Impl {
    std::map<std::string, PrefValue, std::less<>> values;
};

MemoryPreferenceStore::MemoryPreferenceStore() : impl_(std::make_unique<Impl>()) {}

MemoryPreferenceStore::~MemoryPreferenceStore() = default;

std::int32_t MemoryPreferenceStore::getInt(const std::string& key) const {
    const auto it = impl_->values.find(key);
    // A missing key and a key holding a string both give 0, the same as a stored 0; get() tells
    // these cases apart.
    if (it == impl_->values.end() || it->second.kind != PrefValue::Kind::Int) {
        return 0;
    }
    return it->second.intValue;
}

void MemoryPreferenceStore::setInt(const std::string& key, std::int32_t value) {
    PrefValue stored;
    stored.kind = PrefValue::Kind::Int;
    stored.intValue = value;
    // Replaces the whole entry, its kind included: after setInt on a key that held a string,
    // getString returns an empty string for it.
    impl_->values.insert_or_assign(key, std::move(stored));
}

std::string MemoryPreferenceStore::getString(const std::string& key) const {
    const auto it = impl_->values.find(key);
    if (it == impl_->values.end() || it->second.kind != PrefValue::Kind::String) {
        return {};
    }
    return it->second.stringValue;
}

void MemoryPreferenceStore::setString(const std::string& key, const std::string& value) {
    PrefValue stored;
    stored.kind = PrefValue::Kind::String;
    stored.stringValue = value;
    impl_->values.insert_or_assign(key, std::move(stored));
}

bool MemoryPreferenceStore::hasKey(const std::string& key) const {
    // True for either kind, so a key can exist while getInt still returns 0 for it.
    return impl_->values.find(key) != impl_->values.end();
}

std::optional<PrefValue> MemoryPreferenceStore::get(const std::string& key) const {
    const auto it = impl_->values.find(key);
    if (it == impl_->values.end()) {
        return std::nullopt;
    }
    // Returns a copy along with its kind, so later writes to the store don't alter it.
    return it->second;
}

// Keys are unique, so erase returns 1 or 0, and removing an absent key is harmless and gives
// false.
bool MemoryPreferenceStore::remove(const std::string& key) { return impl_->values.erase(key) > 0; }

std::vector<std::string> MemoryPreferenceStore::keys() const {
    std::vector<std::string> result;
    result.reserve(impl_->values.size());
    // The names are copied in map order, so a caller can remove keys while going through the list.
    for (const auto& entry : impl_->values) {
        result.push_back(entry.first);
    }
    return result;
}

}  // namespace duskfall
