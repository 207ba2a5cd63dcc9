/*
 * Settles where a command keeps its preferences and finds its content. openStore turns store
 * exceptions into CommandError, while contentDir returns the first candidate that qualifies,
 * checking for build.json only in the places it guesses itself.
 */
#include "app/app_options.h"

#include <cstdlib>

namespace duskfall {

std::shared_ptr<PreferenceStore> openStore(const StoreOptions& options, std::string* notice) {
    // Memory wins over the other options, and notice stays untouched.
    if (options.memory) return std::make_shared<MemoryPreferenceStore>();
    const std::filesystem::path file =
        options.path.empty() ? defaultPreferenceFile() : std::filesystem::path(options.path);
    try {
        OpenedStore opened =
            openPreferenceStore(file, options.resetDamaged ? DamagedStorePolicy::StartEmpty : DamagedStorePolicy::Fail);
        if (notice && opened.movedAside)
            *notice = "store " + file.string() + " was damaged; kept as " + opened.movedAside->string() +
                      ", starting on an empty store";
        if (notice && opened.wasEmptyFile)
            *notice = "store " + file.string() + " was an empty file; starting on an empty store";
        // The store is a member of a local, so without the move it would be copied.
        return std::move(opened.store);
    } catch (const DamagedStoreError& e) {
        // Only a damaged store is what starting empty would get past.
        throw CommandError(std::string(e.what()) + " (run with --reset-damaged-store to start on an empty store)");
    } catch (const PreferenceStoreError& e) {
        // Other failures keep their message without the reset hint, as a reset would not help.
        throw CommandError(e.what());
    }
}

std::filesystem::path contentDir(const std::string& option) {
    if (!option.empty()) return option;
    // A variable set to nothing counts as unset.
    if (const char* env = std::getenv("DUSKFALL_CONTENT"); env && *env) return env;
    // Installed: <prefix>/bin/duskfall finds <prefix>/share/duskfall/content.
    std::error_code error;
    // The error_code overload makes a failed lookup fall through instead of throwing.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        // /opt/x/bin/duskfall gives /opt/x/share/duskfall/content.
        std::filesystem::path installed = self.parent_path().parent_path() / "share" / "duskfall" / "content";
        if (std::filesystem::exists(installed / "build.json", error)) return installed;
    }
#ifdef DUSKFALL_CONTENT_DIR
    if (std::filesystem::exists(std::filesystem::path(DUSKFALL_CONTENT_DIR) / "build.json"))
        return DUSKFALL_CONTENT_DIR;
#endif
    // Relative to the working directory and returned unchecked.
    return "content";
}

}  // namespace duskfall
