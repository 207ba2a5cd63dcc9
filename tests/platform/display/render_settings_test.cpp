// The ambient light of the active scene: from the scene file's lighting settings or
// the default, changed by components, and started afresh by every scene.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/json.h"
#include "platform/display/render_settings.h"

namespace duskfall {
namespace {

TEST(RenderSettingsTest, AScenesSettingsGiveItsAmbientLightAndAnythingMalformedTheDefault) {
    const Color d = RenderSettings::defaultAmbientLight;
    // Components are clamped to 0..1, so [2, -1, 0.5, 1] gives (1, 0, 0.5, 1), and three numbers
    // get an alpha of 1. A list that is too short, or that holds anything but numbers, is dropped
    // as a whole for the default.
    const struct {
        const char* settings;
        Color expected;
    } cases[] = {
        {R"({})", d},
        {R"({"navigation": {"cellSize": 0.2}})", d},
        {R"({"lighting": {"ambientLight": [1, 0, 0, 1]}})", {1, 0, 0, 1}},
        {R"({"lighting": {"ambientLight": [0.2, 0.4, 0.6]}})", {0.2f, 0.4f, 0.6f, 1}},
        {R"({"lighting": {"ambientLight": [2, -1, 0.5, 1]}})", {1, 0, 0.5f, 1}},
        {R"({"lighting": {"ambientLight": [1, 0]}})", d},
        {R"({"lighting": {"ambientLight": [1, 0, "red"]}})", d},
        {R"({"lighting": {"ambientLight": "red"}})", d},
        {R"({"lighting": []})", d},
    };
    for (const auto& c : cases) {
        // Adds the JSON text to a failure message, since the rows share one check.
        SCOPED_TRACE(c.settings);
        EXPECT_EQ(RenderSettings::sceneAmbientLight(parseJson(c.settings)), c.expected);
    }
}

TEST(RenderSettingsTest, EachSceneStartsFromItsOwnLightingWhateverTheOneBeforeSet) {
    Engine engine;
    Scene& first = engine.createScene("First");
    // The settings are filled in before the scene is made active, and the light is then taken from
    // them.
    first.settings = parseJson(R"({"lighting": {"ambientLight": [0, 0, 1, 1]}})");
    engine.setActiveScene(first);
    EXPECT_EQ(RenderSettings::of(engine).ambientLight(), (Color{0, 0, 1, 1}));
    RenderSettings::of(engine).setAmbientLight(Color::red());
    EXPECT_EQ(RenderSettings::of(engine).ambientLight(), Color::red()) << "kept while the scene is active";

    // This scene is given no lighting, so it must show the default and not the red set while First
    // was active.
    Scene& second = engine.createScene("Second");
    engine.setActiveScene(second);
    EXPECT_EQ(RenderSettings::of(engine).ambientLight(), RenderSettings::defaultAmbientLight);
    // Coming back to First gives the blue of its settings. The red was an override for the time
    // the scene was active and was not written into the scene.
    engine.setActiveScene(first);
    EXPECT_EQ(RenderSettings::of(engine).ambientLight(), (Color{0, 0, 1, 1}));

    // No scene is set up here by the test, and the default is still there to read.
    Engine other;
    EXPECT_EQ(RenderSettings::of(other).ambientLight(), RenderSettings::defaultAmbientLight) << "per engine";
}

}  // namespace
}  // namespace duskfall
