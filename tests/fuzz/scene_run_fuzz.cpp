// Scene file text loaded as a level is (physics and navigation installed, the scene
// woken up) and run for 20 frames, then replaced by an empty scene.

#include <cstdint>

#include "platform/core/json.h"
#include "platform/platform_registry.h"
#include "platform/scene/scene_file.h"
#include "tests/fuzz/fuzz_support.h"

using namespace duskfall;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Value document;
    try {
        document = parseJson(fuzz::text(data, size));
    } catch (const JsonError&) {
        return 0;
    }
    auto engine = fuzz::gameEngine();
    installPlatformModules(*engine);
    engine->scenes().registerScene("Fuzzed", [&document](Engine& e, Scene& s) {
        (void)buildScene(e, s, document, "Fuzzed.json", &e.scenes().prefabs());
    });
    try {
        engine->scenes().loadNow("Fuzzed");
    } catch (const ContentError&) {
        return 0;
    }
    engine->runFrames(20);
    return 0;
}
