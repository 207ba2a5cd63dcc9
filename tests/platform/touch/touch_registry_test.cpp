// The kit's classes as scene files use them: names, fields and references by path.

#include <string>

#include "platform/core/json.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_manager.h"
#include "tests/platform/touch/touch_fixture.h"

namespace duskfall::test {
namespace {

// A level's player and touch rig; `{BUTTON}` is the reload button's input button.
const char* kRigScene = R"({
  "objects": [
    { "name": "FPS Player", "components": [ { "type": "InputMapper" } ] },
    { "name": "TouchRig", "children": [
      { "name": "ControlPanel",
        "components": [ { "type": "TouchControlPanel", "fields": { "inputMapper": "FPS Player" } } ],
        "children": [
          { "name": "LookJoystick", "components": [ { "type": "VirtualJoystick",
              "fields": { "axis": "Look", "radius": 50, "deadZone": 0 } } ] },
          { "name": "ReloadButton", "components": [ { "type": "TouchButton",
              "fields": { "button": "{BUTTON}" } } ] },
          { "name": "WeaponButton14", "active": false, "components": [ { "type": "TouchButton",
              "fields": { "weaponNumber": 14 } } ] }
        ] }
    ] },
    { "name": "EventSystem", "components": [ { "type": "TouchInputGate" } ] }
  ]
})";

class TouchRegistryTest : public ::testing::Test {
protected:
    Engine engine{touchEngineOptions()};

    void loadRig(const std::string& reloadButton) {
        std::string text = kRigScene;
        text.replace(text.find("{BUTTON}"), 8, reloadButton);
        const Value document = parseJson(text);
        engine.scenes().registerScene(
            "Level", [document](Engine& e, Scene& s) { buildScene(e, s, document, "Level.json"); });
        engine.scenes().loadNow("Level");
    }
};

TEST_F(TouchRegistryTest, SceneFilesBuildAWorkingRig) {
    loadRig("Reload");
    auto* mapper = engine.find("FPS Player")->getComponent<InputMapper>();
    auto* panel = engine.find(touch_names::controlPanel)->getComponent<TouchControlPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->mapper(), mapper);

    ASSERT_NE(panel->buttonFor(InputButton::Reload), nullptr);
    panel->buttonFor(InputButton::Reload)->press();
    auto* look = engine.find("TouchRig/ControlPanel/LookJoystick")->getComponent<VirtualJoystick>();
    look->press({0, 0});
    look->drag({25, 0});
    mapper->latch();
    EXPECT_TRUE(mapper->held(InputButton::Reload));
    EXPECT_FLOAT_EQ(mapper->lookAxis().x, 0.5f);
    EXPECT_EQ(mapper->moveAxis(), Vec2(0, 0));

    GameObject* rocket = engine.findIncludingInactive(touch_names::rocketButtonPath);
    ASSERT_NE(rocket, nullptr);
    EXPECT_EQ(rocket->getComponent<TouchButton>()->weaponNumber, 14);

    engine.find(touch_names::eventSystem)->setActive(false);
    EXPECT_TRUE(mapper->blocked());
}

TEST_F(TouchRegistryTest, AnUnknownButtonNameFailsTheSceneLoad) {
    try {
        loadRig("Relaod");
        ADD_FAILURE() << "the scene loaded";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Relaod"), std::string::npos) << e.what();
    }
    EXPECT_EQ(engine.findIncludingInactive(touch_names::controlPanel), nullptr);
}

TEST(TouchRig, ReloadButtonCarriesItsSceneName) {
    Engine engine(touchEngineOptions());
    TouchRig rig = buildTouchRig(engine);
    EXPECT_EQ(rig.reloadButton->gameObject().name(), touch_names::reloadButton);
    EXPECT_EQ(rig.reloadButton->button.value, InputButton::Reload);
    EXPECT_EQ(engine.find(touch_names::controlPanel), &rig.panel->gameObject());
    EXPECT_EQ(engine.find(touch_names::gamepadManager), &rig.gamepadManager->gameObject());
}

}  // namespace
}  // namespace duskfall::test
