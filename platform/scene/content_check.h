#pragma once
// The content checker behind `duskfall scenes check`: everything loading a scene
// checks, for every scene and prefab of a content folder at once, without running
// anything, and beyond that the names the components look up at run time.
//
//   - build.json, assets.json;
//   - every scene of the build list, expanded and built into a scene that never
//     finishes loading (nothing wakes up): components, fields, references, prefab
//     instances and their overrides;
//   - scene files the build list forgot (nothing could load them);
//   - every prefab on its own (its references out to a scene read as null there: the
//     scenes that place it check those);
//   - the lookups the component classes declare in `describe` (Lookup, reflection.h):
//     for each component of a scene (templates' included), every object it finds by
//     name or path exists where Engine::find looks (active, unless the lookup says
//     otherwise; carrying the component it takes), the objects its fields name
//     exist, and the scenes it loads are in the build list. A lookup whose field the
//     scene fills in is not made at run time and is not checked.
//
// Faults make the check fail. Two kinds of findings are warnings, because the content
// they need may simply not be written yet: a scene a component loads that is not in
// the build list, and an object kept across loads from another scene ("music") that
// no scene of the build list makes. `strict` makes them faults too.

#include <memory>
#include <string>
#include <vector>

namespace duskfall {

class Content;
class Engine;

struct CheckFinding {
    enum class Severity { Fault, Warning };
    Severity severity = Severity::Fault;
    std::string text;  ///< "file: path: message (in chain)"
};

struct CheckReport {
    std::vector<std::string> passed;  ///< files that built without a fault
    std::vector<CheckFinding> findings;
    int faults() const;
    int warnings() const;
};

/// Checks `content` with the component classes and assets of `engine` (whose content
/// it sets). The engine's scenes are left as they were.
CheckReport checkContent(Engine& engine, std::shared_ptr<const Content> content);

}  // namespace duskfall
