#pragma once
// The game's content folder: content/build.json (the scenes in build order; a scene's
// build index is its position), content/scenes/<name>.json, content/prefabs/<name>.json
// (object trees that scenes place as instances, prefab_library.h) and
// content/assets.json.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/value.h"

namespace duskfall {

class AssetLibrary;
class ComponentRegistry;

/// A content file that cannot be used: names the file, the JSON path and the fault,
/// and for a fault inside a prefab instance the chain of instances that leads to it
/// ("House", "Zombie at ZombiesWest/ZombieSofa", ...): the scene first.
class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, std::string path, std::string message, std::vector<std::string> chain = {});
    const std::string& file() const { return file_; }
    const std::string& jsonPath() const { return path_; }
    const std::string& message() const { return message_; }
    const std::vector<std::string>& chain() const { return chain_; }

private:
    std::string file_, path_, message_;
    std::vector<std::string> chain_;
};

class Content {
public:
    /// Reads build.json (required) and assets.json (optional). Throws ContentError.
    static Content load(const std::filesystem::path& dir);

    const std::filesystem::path& dir() const { return dir_; }
    const std::vector<std::string>& buildList() const { return build_; }
    /// Build index of a scene, or -1 when it is not in the build list.
    int buildIndex(const std::string& scene) const;
    std::optional<std::string> sceneAt(int buildIndex) const;
    std::filesystem::path sceneFile(const std::string& scene) const;
    std::filesystem::path prefabsDir() const { return dir_ / "prefabs"; }
    std::filesystem::path assetsFile() const { return dir_ / "assets.json"; }
    const Value& assets() const { return assets_; }

    /// Fills a library from assets.json: {"<Kind>": {"<name>": {metadata...}}}.
    void loadAssets(AssetLibrary& library, const ComponentRegistry& registry) const;

private:
    std::filesystem::path dir_;
    std::vector<std::string> build_;
    Value assets_;
};

/// Content files, scripts and scene files are read whole; past this size a file is
/// refused rather than parsed into gigabytes of objects.
inline constexpr std::uintmax_t kMaxContentFileBytes = 32u << 20;

/// Reads a whole regular file of at most `maxBytes`; throws ContentError naming it
/// when it cannot be read, is not a regular file (a folder, a FIFO, a device: never
/// waited on) or is larger.
std::string readTextFile(const std::filesystem::path& file, std::uintmax_t maxBytes = kMaxContentFileBytes);

}  // namespace duskfall
