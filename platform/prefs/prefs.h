#pragma once
// The engine's view of the preference store: the backend plus observers that see
// every write (the trace, tests). Components reach it through `prefs()`.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/preference_store.h"

namespace duskfall {

class Prefs {
public:
    explicit Prefs(std::shared_ptr<PreferenceStore> store);

    // Keys as views, so that named key constants pass straight through.
    std::int32_t getInt(std::string_view key) const { return store_->getInt(std::string(key)); }
    void setInt(std::string_view key, std::int32_t value);
    std::string getString(std::string_view key) const { return store_->getString(std::string(key)); }
    void setString(std::string_view key, const std::string& value);
    bool hasKey(std::string_view key) const { return store_->hasKey(std::string(key)); }

    PreferenceStore& store() { return *store_; }
    const std::shared_ptr<PreferenceStore>& storePtr() const { return store_; }

    using Observer = std::function<void(const std::string& key, const PrefValue& value)>;
    void addObserver(Observer observer) { observers_.push_back(std::move(observer)); }

private:
    void notify(const std::string& key, const PrefValue& value);
    std::shared_ptr<PreferenceStore> store_;
    std::vector<Observer> observers_;
};

}  // namespace duskfall
