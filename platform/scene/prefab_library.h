#pragma once
// The prefabs a content folder offers: content/prefabs/<name>.json, each one object
// tree in the scene-file object format (scene_file.h) with its own templates. A file
// is read and parsed the first time an instance names it and kept for later loads, so
// a level's prefabs are parsed once per process, not once per load. Tests add prefabs
// from text.
//
// Prefab names are plain file names: letters, digits, '_', '-', '.' and spaces, not
// starting with '.'; a name that could leave the prefab folder is refused before any
// file is opened.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/value.h"

namespace duskfall {

class PrefabLibrary {
public:
    struct Entry {
        std::string name;
        std::string file;  ///< as errors name it
        Value document;
    };

    /// Prefabs from `dir` (content/prefabs); none when empty or missing.
    explicit PrefabLibrary(std::filesystem::path dir = {});

    /// A prefab from a document; replaces a file of the same name.
    void add(const std::string& name, Value document, std::string file = {});
    /// The prefab of that name, read on first use; nullptr when there is none. Throws
    /// ContentError naming the file when it cannot be read or is not valid JSON.
    const Entry* find(const std::string& name);
    /// Every prefab: the files of the folder and the added ones, sorted by name.
    std::vector<std::string> names() const;

    /// True for a name a prefab may have (see above).
    static bool validName(const std::string& name);

private:
    std::filesystem::path dir_;
    std::map<std::string, std::unique_ptr<Entry>, std::less<>> entries_;
};

}  // namespace duskfall
