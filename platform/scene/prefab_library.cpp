/*
 * Keeps prefab documents by name, read from a folder on first use or added directly. Lookups try
 * the kept entries first and touch the disk only for a valid name that is not among them.
 */
#include "platform/scene/prefab_library.h"

#include <algorithm>
#include <set>

#include "platform/scene/content.h"
#include "platform/scene/scene_file.h"

namespace duskfall {

PrefabLibrary::PrefabLibrary(std::filesystem::path dir) : dir_(std::move(dir)) {}

bool PrefabLibrary::validName(const std::string& name) {
    // The length is counted in bytes, so a name of three-byte characters has room for 42 of them.
    // Refusing a leading '.' also rules out "..".
    if (name.empty() || name.front() == '.' || name.size() > 128) return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.' || c == ' ' || c >= 0x80;  // UTF-8 names (Chinese) are plain names too
    });
}

// Replacing an entry destroys the old one, so a pointer find() returned for that name is no longer
// valid.
void PrefabLibrary::add(const std::string& name, Value document, std::string file) {
    auto entry = std::make_unique<Entry>();
    entry->name = name;
    entry->file = file.empty() ? name + ".json" : std::move(file);
    entry->document = std::move(document);
    entries_[name] = std::move(entry);
}

// Added names are found before validName is applied. A miss is not remembered, so a file created
// later is found.
const PrefabLibrary::Entry* PrefabLibrary::find(const std::string& name) {
    if (auto it = entries_.find(name); it != entries_.end()) return it->second.get();
    if (!validName(name) || dir_.empty()) return nullptr;
    const std::filesystem::path file = dir_ / (name + ".json");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    auto entry = std::make_unique<Entry>();
    entry->name = name;
    entry->file = file.string();
    // Read before the map is touched: if this throws, no empty entry is left behind.
    entry->document = readSceneDocument(file);
    return (entries_[name] = std::move(entry)).get();
}

std::vector<std::string> PrefabLibrary::names() const {
    // The set merges a file and an added prefab of the same name and sorts the names.
    std::set<std::string> out;
    for (const auto& [name, entry] : entries_) out.insert(name);
    std::error_code ec;
    if (!dir_.empty())
        for (const auto& item : std::filesystem::directory_iterator(dir_, ec))
            if (item.path().extension() == ".json" && validName(item.path().stem().string()))
                out.insert(item.path().stem().string());
    return {out.begin(), out.end()};
}

}  // namespace duskfall
