// Prefab file text: parsed, added to the game's prefabs (so it may place any of them,
// or itself), expanded on its own and built as `scenes check` builds a prefab, then
// unloaded. Any fault must be a ContentError.

#include <cstdint>

#include "platform/core/json.h"
#include "platform/scene/prefab_library.h"
#include "platform/scene/scene_expansion.h"
#include "platform/scene/scene_file.h"
#include "tests/fuzz/fuzz_support.h"

using namespace duskfall;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto engine = fuzz::gameEngine();
    Value document;
    try {
        document = parseJson(fuzz::text(data, size));
    } catch (const JsonError&) {
        return 0;
    }
    PrefabLibrary& prefabs = engine->scenes().prefabs();
    prefabs.add("Fuzzed", std::move(document), "Fuzzed.json");
    Scene& scene = engine->createScene("prefab Fuzzed");
    try {
        const ExpandedScene expanded = expandPrefab("Fuzzed", prefabs);
        SceneBuildOptions options;
        options.lenientSceneReferences = true;
        buildExpandedScene(*engine, scene, expanded, options);
    } catch (const ContentError&) {}
    engine->unloadScene(scene);
    return 0;
}
