#pragma once
// `duskfall prefs list|get|set|unset`: inspect and edit a store file.

#include <string>

#include "app/app_options.h"

namespace CLI {
class App;
}

namespace duskfall {

struct PrefsOptions {
    StoreOptions store;
    std::string action;  ///< list, get, set, unset
    std::string key;
    std::string value;
    bool asString = false;
};

void addPrefsCommand(CLI::App& app, PrefsOptions& options);
int runPrefs(const PrefsOptions& options);

}  // namespace duskfall
