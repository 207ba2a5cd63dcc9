/*
 * Tests the kit through the two ways its components are created other than by hand: from scene
 * data and by copying an object. The first test registers a JSON scene, loads it, and pulls the
 * trigger once, so that types, field values and object references must all have come through for
 * the shot to land. The second checks that instantiating a weapon carries over settings changed at
 * run time.
 */
#include <gtest/gtest.h>

#include "platform/fpskit/npc_attack.h"
#include "platform/fpskit/npc_registry.h"
#include "tests/platform/fpskit/kit_fixture.h"

namespace duskfall::test {
namespace {

// A level's rig as a scene file names it: every kit class by its registered name,
// references by object path. One pull of the trigger must reach the crate ahead.
constexpr const char* kRigScene = R"({
  "objects": [
    { "name": "FPS Player", "layer": 11, "components": [
        { "type": "InputMapper" }, { "type": "PlayerMotor" }, { "type": "IronSights", "fields": { "zoomMode": 1 } },
        { "type": "WorldRecenter" } ] },
    { "name": "Camera Root", "components": [ { "type": "MouseLook" }, { "type": "InGameMenu" } ], "children": [
      { "name": "Main Camera", "position": [0, 1, 0], "components": [
          { "type": "CameraRig", "fields": { "playerObj": "FPS Player", "weaponObj": "Camera Root/Main Camera/Weapons",
                                             "followPlayer": false } } ],
        "children": [
          { "name": "Weapons", "components": [
              { "type": "WeaponInventory", "fields": { "currentWeaponNumber": 1, "switchTime": 0,
                  "weaponOrder": [ null, "Camera Root/Main Camera/Weapons/Pistol" ] } },
              { "type": "WeaponEffects" }, { "type": "WeaponPivot" } ],
            "children": [
              { "name": "Pistol", "components": [ { "type": "WeaponController", "fields": {
                  "haveWeapon": true, "damage": 25, "fireRate": 0.2, "bulletsPerClip": 7, "bulletsLeft": 7 } } ] }
            ] }
        ] }
    ] },
    { "name": "NPC Manager", "components": [ { "type": "NpcRegistry" } ] },
    { "name": "Crate", "position": [0, 1, 6], "components": [ { "type": "BoxCollider" } ] },
    { "name": "Mine", "position": [30, 0, 0], "components": [ { "type": "LandMine" } ] },
    { "name": "Swat", "components": [ { "type": "NpcAttack", "fields": { "fireRate": 0.5, "damage": 12 } } ] }
  ]
})";

TEST(KitScene, ARigBuiltFromASceneFileFiresThroughTheRegisteredClasses) {
    TestWorld w;
    installPhysics(w.engine());
    w.defineSceneJson("Level", kRigScene);
    w.loadScene("Level");
    // Checked before anything is looked up, so that a loading error is reported here and not as a
    // puzzling null further on.
    EXPECT_EQ(w.errorCount(), 0u);

    GameObject* crate = w.find("Crate");
    // The prop that records damage is a test class, so it is added in code and is not named in the
    // scene data.
    auto* prop = crate->addComponent<FakeProp>();
    // Lets the loaded components run one frame before the rig's references are read.
    w.frames(1);
    CameraRig* rig = CameraRig::find(w.engine());
    ASSERT_NE(rig, nullptr);
    ASSERT_NE(rig->inventory(), nullptr);
    WeaponController* pistol = rig->inventory()->currentWeapon();
    ASSERT_NE(pistol, nullptr);
    // The scene sets this field, so a 1 here shows that the value reached the component.
    EXPECT_EQ(rig->playerPart<IronSights>()->zoomMode, 1);

    // The camera stands at height 1 looking along +z, and the crate is at the same height 6 m
    // ahead, so a shot straight forward meets it.
    rig->input()->tap(InputButton::Fire);
    w.frames(1);
    EXPECT_EQ(prop->damage, std::vector<float>{25});
    // One tap, one round: 7 in the clip become 6, and the crate records a single hit of the
    // pistol's 25 damage.
    EXPECT_EQ(pistol->bulletsLeft, 6);
    EXPECT_FLOAT_EQ(w.find("Swat")->getComponent<NpcAttack>()->damage, 12);
}

TEST(KitScene, CopiesOfAWeaponKeepTheirSettings) {
    TestWorld w;
    GameObject* original = w.make("Gun");
    auto* gun = original->addComponent<WeaponController>();
    gun->damage = 33;
    gun->secondPistol = true;
    gun->rayMask = 1 << 13;
    // The values were set on the component after it was added, so the copy must take them from the
    // live object and not from the class's defaults.
    GameObject* copy = w->instantiate(*original);
    auto* copied = copy->getComponent<WeaponController>();
    EXPECT_EQ(copied->damage, 33);
    EXPECT_TRUE(copied->secondPistol);
    EXPECT_EQ(copied->rayMask, 1 << 13);
}

}  // namespace
}  // namespace duskfall::test
