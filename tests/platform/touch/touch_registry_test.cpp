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
              "fields": { "weaponNumber": 14 } } ] },
          { "name": "SelectMusic", "components": [ { "type": "TouchButton",
              "fields": { "virtualButton": "Select Music" } } ] }
        ] }
    ] },
    { "name": "EventSystem", "components": [ { "type": "TouchInputGate" } ] }
  ]
})";

// Loads kRigScene through the scene manager, so the kit is met as a scene file uses it and not
// through buildTouchRig. The button name is a parameter so that one scene text serves both a good
// and a misspelt name.
class TouchRegistryTest : public ::testing::Test {
protected:
    Engine engine{touchEngineOptions()};

    void loadRig(const std::string& reloadButton) {
        std::string text = kRigScene;
        // The mark is 8 characters long. It must be present in the text, since find would
        // otherwise give npos and replace would throw.
        text.replace(text.find("{BUTTON}"), 8, reloadButton);
        const Value document = parseJson(text);
        // The parsed document is captured by copy, because the registered builder can outlive this
        // function's local.
        engine.scenes().registerScene("Level",
                                      [document](Engine& e, Scene& s) { buildScene(e, s, document, "Level.json"); });
        engine.scenes().loadNow("Level");
    }
};

TEST_F(TouchRegistryTest, SceneFilesBuildAWorkingRig) {
    loadRig("Reload");
    auto* mapper = engine.find("FPS Player")->getComponent<InputMapper>();
    auto* panel = engine.find(touch_names::controlPanel)->getComponent<TouchControlPanel>();
    ASSERT_NE(panel, nullptr);
    // The scene gives the panel's inputMapper as the object name "FPS Player"; loading has to turn
    // that into the InputMapper on that object.
    EXPECT_EQ(panel->mapper(), mapper);

    ASSERT_NE(panel->buttonFor(InputButton::Reload), nullptr);
    panel->buttonFor(InputButton::Reload)->press();
    auto* look = engine.find("TouchRig/ControlPanel/LookJoystick")->getComponent<VirtualJoystick>();
    look->press({0, 0});
    // Radius 50 and dead zone 0 come from the scene file, so 25 px to the right reads 25 / 50 =
    // 0.5. The file's axis field sends it to look, and move stays at zero.
    look->drag({25, 0});
    mapper->latch();
    EXPECT_TRUE(mapper->held(InputButton::Reload));
    EXPECT_FLOAT_EQ(mapper->lookAxis().x, 0.5f);
    EXPECT_EQ(mapper->moveAxis(), Vec2(0, 0));

    // The weapon button is inactive in the scene file, so a plain find would return null for it.
    GameObject* rocket = engine.findIncludingInactive(touch_names::rocketButtonPath);
    ASSERT_NE(rocket, nullptr);
    EXPECT_EQ(rocket->getComponent<TouchButton>()->weaponNumber, 14);
    auto* select = engine.find("TouchRig/ControlPanel/SelectMusic")->getComponent<TouchButton>();
    EXPECT_TRUE(select->isVirtualButton());
    EXPECT_EQ(select->virtualButton, "Select Music");

    // The scene's gate names no mapper, so switching it off has to block the player's as well.
    engine.find(touch_names::eventSystem)->setActive(false);
    EXPECT_TRUE(mapper->blocked());
}

TEST_F(TouchRegistryTest, AnUnknownButtonNameFailsTheSceneLoad) {
    try {
        // The misspelling is deliberate. The error comes out of loadNow inside loadRig, and its
        // message must quote the bad word so that it can be found in the scene file.
        loadRig("Relaod");
        ADD_FAILURE() << "the scene loaded";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Relaod"), std::string::npos) << e.what();
    }
    // A failed load may leave no control panel behind. Inactive objects are searched too, because
    // a scene's objects are still switched off while it loads.
    EXPECT_EQ(engine.findIncludingInactive(touch_names::controlPanel), nullptr);
}

// The names the game looks the rig up by (touch_names.h) are the names the builder gives.
TEST(TouchRig, EveryNameTheGameLooksUpLeadsToItsObject) {
    Engine engine(touchEngineOptions());
    TouchRig rig = buildTouchRig(engine);
    // startsShown says whether the object is active as built, which decides what the plain find
    // returns for it.
    struct Case {
        const char* name;
        GameObject* object;
        bool startsShown;
    };
    const Case cases[] = {
        {touch_names::rig, rig.root, true},
        {touch_names::controlPanel, &rig.panel->gameObject(), true},
        {touch_names::weaponButtons, rig.weaponButtons, true},
        {touch_names::reloadButton, &rig.reloadButton->gameObject(), true},
        {touch_names::minigunButton, &rig.minigunButton->gameObject(), false},
        {touch_names::rocketButton, &rig.rocketButton->gameObject(), false},
        {touch_names::minigunButtonPath, &rig.minigunButton->gameObject(), false},
        {touch_names::rocketButtonPath, &rig.rocketButton->gameObject(), false},
        {touch_names::gamepadManager, &rig.gamepadManager->gameObject(), true},
        {touch_names::eventSystem, &rig.eventSystem->gameObject(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each name is looked up in both ways. For example, the rocket button is found when
        // inactive objects count, but find gives null until something shows it.
        EXPECT_EQ(engine.findIncludingInactive(c.name), c.object);
        EXPECT_EQ(engine.find(c.name), c.startsShown ? c.object : nullptr);
    }
    EXPECT_EQ(rig.reloadButton->button.value, InputButton::Reload);
    EXPECT_EQ(rig.minigunButton->weaponNumber, 13);
    EXPECT_EQ(rig.rocketButton->weaponNumber, 14);
}

}  // namespace
}  // namespace duskfall::test
