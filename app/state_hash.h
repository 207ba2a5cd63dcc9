#pragma once
// World state for divergence hunting: everything a run's future depends on that can
// be read from outside - every object's name, tag, layer, own active flag and local
// transform, every component's enabled flag and described fields (read back through
// reflection), the store, the clock, engine time and the random generator's state -
// as a flat list of entries in a fixed order, and a 64-bit hash of that list.
//
// `sim --trace-state K` records the hash every K frames; `sim --replay` finds the
// first frame whose hash differs, captures the world of both runs at that frame and
// lists the entries that differ.
//
// Objects are named by path; objects that share a path get "#2", "#3", ... in walk
// order (scene order, depth first), so that two runs that made the same objects name
// them alike even where instance ids differ. Fields a class does not describe (private
// working state) are not seen; neither is state inside the physics and navigation
// backends beyond what the transforms show.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/value.h"

namespace duskfall {

class Engine;

struct StateEntry {
    std::string object;     ///< object path ("House/NPCs/Zombie1"), or "(store)", "(time)", "(clock)", "(random)"
    std::string component;  ///< "GameObject", "Transform", a component class ("AI"), or "" for the services
    std::string field;      ///< "active", "localPosition", "walkSpeed", a store key ...
    Value value;
};

using WorldState = std::vector<StateEntry>;

WorldState captureWorldState(Engine& engine);
std::uint64_t hashWorldState(const WorldState& state);
/// The hash as 16 hexadecimal digits.
std::string hashText(std::uint64_t hash);
/// The fields of a "state" trace event: {"hash": "<16 hex digits>", "entries": N}.
Value stateEventFields(Engine& engine);

struct StateDifference {
    std::string object, component, field;
    const Value* expected = nullptr;  ///< null: only in the other state
    const Value* actual = nullptr;
};

/// Entries that differ or are in one state only, in the order of `expected` (entries
/// only in `actual` follow in its order). The pointers point into the two states.
std::vector<StateDifference> diffWorldStates(const WorldState& expected, const WorldState& actual);

/// One line per difference ("House/NPCs/Zombie1 CharacterDamage.hitPoints: 200000 -> 1"),
/// at most `limit` lines and a count of the rest.
std::string describeDifferences(const std::vector<StateDifference>& differences, std::size_t limit = 40);

}  // namespace duskfall
