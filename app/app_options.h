#pragma once
// Options the `duskfall` commands share: where the content and the store are.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/prefs/preference_store.h"

namespace duskfall {

/// A command that cannot go on; main prints the message as one line and exits 1.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct StoreOptions {
    std::string path;           ///< --prefs PATH; empty: DUSKFALL_PREFS or the user's data folder
    bool memory = false;        ///< --memory: nothing is kept after the run
    bool resetDamaged = false;  ///< --reset-damaged-store: start empty after moving a damaged file aside
};

/// Opens the store the options name. A damaged file is moved aside; unless asked to
/// start empty this throws CommandError naming the file and where it went.
std::shared_ptr<PreferenceStore> openStore(const StoreOptions& options, std::string* notice = nullptr);

/// --content DIR, else $DUSKFALL_CONTENT, else share/duskfall/content beside the
/// installed binary (<prefix>/bin/duskfall), else the content folder of the source
/// tree this binary was built from, else ./content.
std::filesystem::path contentDir(const std::string& option);

}  // namespace duskfall
