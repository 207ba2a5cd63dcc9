// Scene file text: parsed, then built into a scene that never wakes up (what `scenes
// check` does), then unloaded. Any fault must be a ContentError.

#include <cstdint>

#include "platform/core/json.h"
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
    Scene& scene = engine->createScene("Fuzzed");
    try {
        buildScene(*engine, scene, document, "Fuzzed.json", &engine->scenes().prefabs());
    } catch (const ContentError&) {}
    engine->unloadScene(scene);
    return 0;
}
