#pragma once
// Private to platform/prefs: what the SQLite backend (sqlite_preference_store.cpp) and
// the opener (preference_store.cpp) share.

#include <filesystem>
#include <string>

#include "platform/prefs/preference_store.h"

namespace duskfall::store_file {

/// The file is there and readable but is not one of our stores (not SQLite, another
/// program's database, damaged). Only this kind of failure makes `openPreferenceStore`
/// move the file aside; I/O errors, locks and permissions never do.
class InvalidStoreError : public PreferenceStoreError {
public:
    using PreferenceStoreError::PreferenceStoreError;
};

/// Makes the entries of a folder (a file or folder just created in it) durable.
/// Best effort: a file system that cannot sync folders has nothing more to give.
void syncFolder(const std::filesystem::path& folder);

std::string inQuotes(const std::string& text);
std::string inQuotes(const std::filesystem::path& file);
/// "preference store 'FILE'", as messages name a store.
std::string storeName(const std::filesystem::path& file);

}  // namespace duskfall::store_file
