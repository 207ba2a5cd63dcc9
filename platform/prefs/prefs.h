#pragma once
// The engine's view of the preference store: the backend plus observers that see
// every write (the trace, tests). Components reach it through `prefs()`.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/prefs/preference_store.h"

namespace duskfall {

class Prefs {
public:
    explicit Prefs(std::shared_ptr<PreferenceStore> store);

    std::int32_t getInt(const std::string& key) const { return store_->getInt(key); }
    void setInt(const std::string& key, std::int32_t value);
    std::string getString(const std::string& key) const { return store_->getString(key); }
    void setString(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const { return store_->hasKey(key); }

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
