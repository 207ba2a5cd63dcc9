#pragma once
// Scene expansion: a scene file (or one prefab) with every prefab instance replaced by
// the objects it stands for and its overrides applied, before a single object is made.
// Every value keeps where it was written (file, JSON path, instance chain, and whether
// a prefab, an override or the scene itself said it), so that
//   - a fault found while building names the place a person has to edit,
//   - `duskfall scenes show` can tell prefab values from overrides,
//   - the checker knows which fields a scene filled in.
//
// Expansion order: a prefab's own objects, then the overrides of the instance (so an
// outer instance wins over an inner one), in the order the file writes them; each
// override path is resolved against the tree as the overrides before it left it.
// A prefab's templates are expanded once per scene, at its first instance, and become
// templates of the scene; `{"template": name}` looks among the templates of the file
// the reference is written in.
//
// What "./" means in a reference: the root of the tree of the file it is written in:
// in a prefab, the root of the instance; in a scene, the root object (or template)
// that holds it, as before prefabs.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/value.h"

namespace duskfall {

class PrefabLibrary;
struct ExpandedObject;

/// One file's part in an expansion: the scene, or one prefab (shared by its instances).
struct FileScope {
    std::string name;  ///< scene or prefab name
    std::string file;  ///< as errors name it
    bool prefab = false;
    /// The file's own templates, where `{"template": ...}` written in it looks.
    std::vector<const ExpandedObject*> templates;
};

/// Where a value was written.
struct Origin {
    enum class From {
        Scene,     ///< the scene file's own objects
        Prefab,    ///< a prefab's own objects
        Override,  ///< an instance's placement or overrides (in the file that holds the instance)
    };
    From from = From::Scene;
    const FileScope* scope = nullptr;
    std::string path;  ///< JSON path in the file
    /// The instances between the scene and the value, formatted for messages: "House",
    /// "Zombie at ZombiesWest/ZombieSofa", ...
    std::shared_ptr<const std::vector<std::string>> chain;

    const std::string& file() const;
    std::vector<std::string> chainNames() const { return chain ? *chain : std::vector<std::string>{}; }
};

/// A value with its origin. `root` is what "./" means for a reference in it.
struct Sourced {
    Value value;
    Origin origin;
    const ExpandedObject* root = nullptr;
};

struct ExpandedComponent {
    std::string type;
    Origin origin;  ///< the component entry
    std::optional<Sourced> enabled;
    /// In the order first written; an override replaces a value in place.
    std::vector<std::pair<std::string, Sourced>> fields;

    const Sourced* field(std::string_view name) const;
};

struct ExpandedObject {
    std::string name;
    Origin origin;  ///< the object entry, or for an instance root the prefab's root entry
    /// "tag", "layer", "active", "position", "rotation", "scale", "keepAcrossLoads".
    std::vector<std::pair<std::string, Sourced>> members;
    std::vector<ExpandedComponent> components;
    std::vector<std::unique_ptr<ExpandedObject>> children;
    ExpandedObject* parent = nullptr;
    /// On the root of an instance: the prefab, and the instance entry that placed it.
    std::string prefab;
    std::optional<Origin> instance;

    const Sourced* member(std::string_view key) const;
    void setMember(const std::string& key, Sourced value);
};

struct ExpandedScene {
    std::string name;  ///< scene name, or prefab name for a prefab on its own
    std::string file;
    Value settings;
    std::deque<FileScope> scopes;  ///< stable addresses: origins point into it
    /// The scene's own templates and each prefab's (at its first instance).
    std::vector<std::unique_ptr<ExpandedObject>> templates;
    std::vector<std::unique_ptr<ExpandedObject>> objects;
};

/// Expands a scene document. `prefabs` may be null when no prefab is available (an
/// instance is then a fault). Throws ContentError; nothing has been made then.
ExpandedScene expandScene(const Value& document, const std::string& file, const std::string& sceneName,
                          PrefabLibrary* prefabs);

/// Expands one prefab as a scene of a single root object (its own templates
/// included), for checking and showing it on its own.
ExpandedScene expandPrefab(const std::string& name, PrefabLibrary& prefabs);

}  // namespace duskfall
