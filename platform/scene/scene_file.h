#pragma once
// Scene files: JSON documents of objects, their components and fields.
//
//   {
//     "settings":  { ... },                  // read by modules (navigation sizes ...)
//     "templates": [ <object>, ... ],        // copied with instantiate, never active
//     "objects":   [ <object>, ... ]
//   }
//   <object> = { "name": "Zombie", "tag": "Untagged", "layer": 13, "active": true,
//                "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//                "keepAcrossLoads": false,
//                "components": [ { "type": "AudioSource", "enabled": true,
//                                  "fields": { "volume": 0.5, "clip": "shot" } } ],
//                "children": [ <object>, ... ] }
//            | <instance>
//
// References in fields: null; "Canvas/Panel" (a path from the scene's roots, inactive
// objects included); "./Head" (a path below the root of the tree the value is written
// in, so a template or a prefab can refer into itself); {"template": "Zombie"} (a
// template, by path, of the file the value is written in). Asset fields name an asset
// of content/assets.json.
//
// Prefabs. content/prefabs/NAME.json holds one <object> (it may itself be an
// <instance>: a variant of another prefab) with an optional "templates" member of its
// own. Anywhere an <object> may stand (objects, children, templates, a prefab's
// root), an instance places a copy of a prefab:
//
//   <instance> = { "prefab": "Zombie",                 // content/prefabs/Zombie.json
//                  "name": "ZombieSofa",               // default: the prefab root's name
//                  "tag", "layer", "active", "position", "rotation", "scale",
//                  "keepAcrossLoads": ...,             // as on an object: set on the root
//                  "overrides": { <path>: <override>, ... } }
//
// <path> is a path of object names below the instance root ("" is the root itself,
// "Head", "HUD/Win/NextButton"); overrides apply in the order written, after the
// prefab's own values and the overrides of instances nested in it (the outer one
// wins), each against the tree as the ones before it left it:
//
//   <override> = { "active": false, "tag": ..., "layer": ..., "position": ...,
//                  "rotation": ..., "scale": ...,          // object members
//                  "Button": { "interactable": false },    // fields of the one Button
//                  "AudioSource[1]": { "volume": 0.2 },    // the second AudioSource
//                  "AI": { "enabled": false },             // a component switched off
//                  "addComponents": [ <component>, ... ],  // after the prefab's own
//                  "addChildren": [ <object or instance>, ... ] }
//              | { "remove": true }                         // the object leaves the tree
//
// What "./" means inside a prefab is the instance's root; references written in the
// scene (absolute paths, and "./" of the scene's own trees) resolve as without
// prefabs, so a prefab may refer out to scene objects by path ("FPS Player").
// `{"template": ...}` in a prefab names the prefab's own templates, built once per
// scene that uses the prefab; a template may be an instance (spawners copy those).
// A prefab that contains itself, directly or through others, is refused with the
// cycle ("A -> B -> A"). The expansion is scene_expansion.h; prefab files are found
// through prefab_library.h. `duskfall scenes show NAME` prints what a scene expands to
// and where each value came from; `duskfall scenes check` checks every scene and
// prefab (content_check.h).
//
// Every fault (unknown component, field or prefab, a value of the wrong type, a
// reference to nothing, an override of a path or component that does not exist) is a
// ContentError naming the file the faulty value is written in, its JSON path and the
// chain of instances from the scene down to it; the scene being built is discarded
// whole.
// Limits: files are regular files of at most 32 MiB, a key appears once per object,
// JSON nests at most 256 levels and an expanded tree at most 100 objects deep.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/value.h"

namespace duskfall {

class Component;
class Engine;
class GameObject;
class PrefabLibrary;
struct ExpandedComponent;
struct ExpandedObject;
struct ExpandedScene;
struct Scene;

/// Parses a scene file; throws ContentError naming the file.
Value readSceneDocument(const std::filesystem::path& file);

/// Builds the objects of `document` into `scene`, which is still loading (nothing
/// wakes up here), expanding instances of the prefabs of `prefabs` (none when null).
/// Returns the roots marked "keepAcrossLoads", for the caller to keep once the scene
/// has loaded. Throws ContentError; the caller then unloads `scene`.
std::vector<GameObject*> buildScene(Engine& engine, Scene& scene, const Value& document, const std::string& file,
                                    PrefabLibrary* prefabs = nullptr);

struct SceneBuildOptions {
    /// A path to an object outside the tree that finds nothing reads as null instead
    /// of failing: for a prefab built on its own, whose references out to a scene
    /// have no scene to point into.
    bool lenientSceneReferences = false;
};

/// What buildExpandedScene made, for the checker and the inspector.
struct BuiltScene {
    struct Object {
        const ExpandedObject* source;
        GameObject* object;
    };
    struct Part {
        const ExpandedComponent* source;
        Component* component;
        GameObject* object;
    };
    std::vector<GameObject*> kept;  ///< roots marked "keepAcrossLoads"
    std::vector<Object> objects;    ///< in build order, templates first
    std::vector<Part> components;   ///< in build order
};

/// Builds an expanded scene; as buildScene otherwise.
BuiltScene buildExpandedScene(Engine& engine, Scene& scene, const ExpandedScene& expanded,
                              const SceneBuildOptions& options = {});

}  // namespace duskfall
