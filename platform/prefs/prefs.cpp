/*
 * Passes each write to the backend, then reports it synchronously to the observers.
 */
#include "platform/prefs/prefs.h"

namespace duskfall {

// A null store becomes an empty in-memory one, so the other methods dereference store_ unchecked.
Prefs::Prefs(std::shared_ptr<PreferenceStore> store)
    : store_(store ? std::move(store) : std::make_shared<MemoryPreferenceStore>()) {}

void Prefs::setInt(std::string_view keyView, std::int32_t value) {
    const std::string key(keyView);
    store_->setInt(key, value);
    notify(key, PrefValue{PrefValue::Kind::Int, value, {}});
}

void Prefs::setString(std::string_view keyView, const std::string& value) {
    const std::string key(keyView);
    // Stored first: if this throws, no observer hears of the write.
    store_->setString(key, value);
    notify(key, PrefValue{PrefValue::Kind::String, 0, value});
}

void Prefs::notify(const std::string& key, const PrefValue& value) {
    // Runs in the order added; a throwing observer skips the rest, though the value stays stored.
    for (auto& o : observers_) o(key, value);
}

}  // namespace duskfall
