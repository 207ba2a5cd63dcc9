#pragma once
// `duskfall scenes show NAME [--path P] [--json] [--content DIR]`: an inspector for the
// terminal. Prints the object tree of a scene (or of a prefab on its own) as its prefab
// instances expand: every object with its written members, every component with the
// fields the files set, and beside each value where it came from:
//
//   ZombieSofa  (instance of Zombie)
//     position = [-6, 0, -8]                        override in House.json
//     AI
//       factionNum = 3                              prefab Zombie
//       standWatch = true                           override in House.json
//     CharacterDamage
//       m_animationObj = "./" -> ZombiesWest/ZombieSofa      prefab Zombie
//
// Values the scene file writes for its own objects carry no mark; fields no file sets
// show the class's value, marked "default". `--path` prints one subtree (an object
// path, or the name of a template); `--json` prints one document with the same content,
// every field as {"value" (as loaded: references as the path of what they point at),
// "written" (as the file writes it), "resolved" ("./" paths written out), "from"
// ("default", "scene", "prefab" or "override"), "file", "at" (its JSON path)}.

#include <ostream>
#include <string>

namespace duskfall {

/// Prints scene (or prefab) `name` of the content folder `dir`; returns the exit code
/// (0, or 1 with one line on `errors` when it cannot be shown).
int showScene(const std::string& dir, const std::string& name, const std::string& path, bool json, std::ostream& out,
              std::ostream& errors);

}  // namespace duskfall
