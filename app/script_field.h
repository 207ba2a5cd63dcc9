#pragma once
// The script's `field` action: writes one described field of a component on an object
// found by name or path, through the class's reflection table, as a scene file would
// set it. It changes state without any trace event (what `--replay` then finds in the
// world-state hashes).

#include <string>

namespace duskfall {

class Engine;
struct ScriptAction;

/// Carries out `at T field OBJECT CLASS.FIELD VALUE`; returns why it could not (empty
/// when done).
std::string setComponentField(Engine& engine, const ScriptAction& action);

}  // namespace duskfall
