#pragma once
// Prefabs the scene suite's cases share, and a level that places them.
//
//   Crate      Recorder "crate" (count 3, target "./Lid", anchor the scene's "Ground"),
//              tag "Prop", layer 3; child "Lid" (Marker value 1, position 0 1 0)
//   Twin       two Recorders, labels "a" and "b"
//   Shed       child "Box": an instance of Crate at x 2 whose Recorder count is 4
//   BigCrate   a variant: an instance of Crate, scale 2, Recorder count 10
//   Zombie     Recorder with target {"template": "Corpse"} and peer "./"; child "Head";
//              its own template "Corpse" (Marker value 9)

#include <string>

#include "tests/support/test_world.h"

namespace duskfall::test {

inline void definePrefabs(TestWorld& w) {
    w.definePrefabJson("Crate", R"({
      "name": "Crate", "tag": "Prop", "layer": 3,
      "components": [ { "type": "Recorder",
                        "fields": { "label": "crate", "count": 3, "target": "./Lid", "anchor": "Ground" } } ],
      "children": [ { "name": "Lid", "position": [0, 1, 0],
                      "components": [ { "type": "Marker", "fields": { "value": 1 } } ] } ] })");
    w.definePrefabJson("Twin", R"({
      "name": "Twin",
      "components": [ { "type": "Recorder", "fields": { "label": "a" } },
                      { "type": "Recorder", "fields": { "label": "b" } } ] })");
    w.definePrefabJson("Shed", R"({
      "name": "Shed",
      "children": [ { "prefab": "Crate", "name": "Box", "position": [2, 0, 0],
                      "overrides": { "": { "Recorder": { "count": 4 } } } } ] })");
    w.definePrefabJson("BigCrate", R"({
      "prefab": "Crate", "name": "BigCrate", "scale": [2, 2, 2],
      "overrides": { "": { "Recorder": { "count": 10 } } } })");
    w.definePrefabJson("Zombie", R"({
      "name": "Zombie",
      "templates": [ { "name": "Corpse", "components": [ { "type": "Marker", "fields": { "value": 9 } } ] } ],
      "components": [ { "type": "Recorder", "fields": { "target": { "template": "Corpse" }, "peer": "./" } } ],
      "children": [ { "name": "Head" } ] })");
}

/// The scene "Level": an object "Ground", then `objects` (JSON array items), and
/// `templates` when given.
inline std::string levelJson(const std::string& objects, const std::string& templates = "") {
    std::string out = "{";
    if (!templates.empty()) out += R"("templates": [)" + templates + "],";
    out += R"("objects": [ { "name": "Ground" })";
    if (!objects.empty()) out += ", " + objects;
    return out + "]}";
}

}  // namespace duskfall::test
