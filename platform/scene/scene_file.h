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
//
// References in fields: null; "Canvas/Panel" (a path from the scene's roots, inactive
// objects included); "./Head" (a path below the root of the field's own tree, so a
// template can refer into itself); {"template": "Zombie"} (a template by path).
// Asset fields name an asset of content/assets.json.
//
// Every fault (unknown component or field, a value of the wrong type, a reference to
// nothing) is a ContentError naming the file and the JSON path, and the scene being
// built is discarded whole.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/value.h"

namespace duskfall {

class Engine;
class GameObject;
struct Scene;

/// Parses a scene file; throws ContentError naming the file.
Value readSceneDocument(const std::filesystem::path& file);

/// Builds the objects of `document` into `scene`, which is still loading (nothing
/// wakes up here). Returns the roots marked "keepAcrossLoads", for the caller to keep
/// once the scene has loaded. Throws ContentError; the caller then unloads `scene`.
std::vector<GameObject*> buildScene(Engine& engine, Scene& scene, const Value& document, const std::string& file);

}  // namespace duskfall
