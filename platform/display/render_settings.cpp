/*
 * Keeps one ambient colour per engine and reloads it when the active scene's handle differs from
 * the last one seen. The check runs only inside of(), so a reference held across a scene change
 * shows the old colour until of() is called again.
 */
#include "platform/display/render_settings.h"

#include "platform/core/engine.h"
#include "platform/core/value.h"

namespace duskfall {

namespace {

constexpr int noScene = -2;

}  // namespace

RenderSettings& RenderSettings::of(Engine& engine) {
    RenderSettings& s = engine.processState<RenderSettings>();
    const Scene* active = engine.activeScene();
    const int handle = active ? active->handle : noScene;
    if (handle != s.sceneHandle_) {
        s.sceneHandle_ = handle;
        s.ambientLight_ = active ? sceneAmbientLight(active->settings) : defaultAmbientLight;
    }
    return s;
}

Color RenderSettings::sceneAmbientLight(const Value& sceneSettings) {
    const Value* lighting = sceneSettings.find("lighting");
    const Value* ambient = lighting && lighting->isObject() ? lighting->find("ambientLight") : nullptr;
    if (!ambient || !ambient->isArray()) return defaultAmbientLight;
    const auto& parts = ambient->asArray();
    if (parts.size() != 3 && parts.size() != 4) return defaultAmbientLight;
    // Alpha starts at 1 for three-part arrays: [0.2, 0.4, 2] becomes (0.2, 0.4, 1, 1) after
    // clamping.
    float c[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!parts[i].isNumber()) return defaultAmbientLight;
        c[i] = clamp01(static_cast<float>(parts[i].asNumber()));
    }
    return {c[0], c[1], c[2], c[3]};
}

}  // namespace duskfall
