/*
 * Drives the touch buttons of the fixture's rig and reads the outcome from the input mapper. A
 * press, tap or release changes the button first, and latch() then brings the mapper one frame on,
 * so mapper expectations follow a latch. Weapon buttons take the same route but end in a selected
 * weapon instead of a held input. The name table at the end needs no rig.
 */
#include <functional>

#include "tests/platform/touch/touch_fixture.h"

namespace duskfall::test {
namespace {

using TouchButtonTest = TouchFixture;

// Three latches follow one press through its life: pressed and held on the first, held alone on
// the second, released on the third.
TEST_F(TouchButtonTest, PressHoldsItsOwnMapperButtonUntilReleased) {
    for (InputButton b : {InputButton::Fire, InputButton::Jump, InputButton::BulletTime}) {
        SCOPED_TRACE(std::string(TouchButton::buttonName(b)));
        ASSERT_TRUE(button(b).press());
        latch();
        EXPECT_TRUE(mapper->pressed(b));
        EXPECT_TRUE(mapper->held(b));
        // Count is the end of the enum, so this walks the other inputs and catches a button wired
        // to more than its own.
        for (int i = 0; i < static_cast<int>(InputButton::Count); ++i)
            if (static_cast<InputButton>(i) != b) {
                EXPECT_FALSE(mapper->held(static_cast<InputButton>(i))) << i;
            }

        latch();
        EXPECT_FALSE(mapper->pressed(b));
        EXPECT_TRUE(mapper->held(b));

        button(b).release();
        latch();
        EXPECT_TRUE(mapper->released(b));
        EXPECT_FALSE(mapper->held(b));
        EXPECT_FALSE(button(b).held());
    }
}

// No release() is called: the tap lets go by itself, so the second latch already reports the
// release.
TEST_F(TouchButtonTest, TapIsAPressForOneFrame) {
    ASSERT_TRUE(button(InputButton::Reload).tap());
    latch();
    EXPECT_TRUE(mapper->pressed(InputButton::Reload));
    latch();
    EXPECT_TRUE(mapper->released(InputButton::Reload));
    EXPECT_FALSE(mapper->held(InputButton::Reload));
}

// Each case hides the button in one way and then undoes it. The press that succeeds afterwards
// shows that the refusal came from the hiding, and leaves the button usable for the next case.
TEST_F(TouchButtonTest, HiddenOrDisabledButtonIgnoresPresses) {
    TouchButton& fire = button(InputButton::Fire);
    struct Case {
        const char* what;
        std::function<void(bool)> hide;  // true hides, false shows again
    };
    const Case cases[] = {
        {"its object inactive", [&](bool h) { fire.gameObject().setActive(!h); }},
        {"the component disabled", [&](bool h) { fire.setEnabled(!h); }},
        {"the panel hidden", [&](bool h) { rig.panel->setVisible(!h); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.hide(true);
        EXPECT_FALSE(fire.press());
        EXPECT_FALSE(fire.tap());
        latch();
        EXPECT_FALSE(mapper->held(InputButton::Fire));
        c.hide(false);
        EXPECT_TRUE(fire.press());
        fire.release();
        latch();
    }
}

// Hiding the panel must let go of a held button, or the input would stay down with no finger on
// it. Showing the panel again doesn't bring the old press back.
TEST_F(TouchButtonTest, HidingThePanelReleasesAHeldButton) {
    ASSERT_TRUE(button(InputButton::Fire).press());
    latch();
    rig.panel->hide();
    EXPECT_FALSE(rig.panel->visible());
    latch();
    EXPECT_TRUE(mapper->released(InputButton::Fire));
    EXPECT_FALSE(mapper->held(InputButton::Fire));

    rig.panel->show();
    latch();
    EXPECT_FALSE(mapper->held(InputButton::Fire));
    EXPECT_FALSE(button(InputButton::Fire).held());
}

TEST_F(TouchButtonTest, WeaponButtons13And14AreFoundByScenePathAndSelectTheirWeapon) {
    struct Case {
        const char* path;
        int weapon;
    };
    // Both buttons start inactive, so find() misses them and only findIncludingInactive() reaches
    // them.
    for (const Case& c : {Case{touch_names::minigunButtonPath, 13}, Case{touch_names::rocketButtonPath, 14}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(engine.find(c.path), nullptr) << "hidden until its mode is on";
        GameObject* object = engine.findIncludingInactive(c.path);
        ASSERT_NE(object, nullptr);
        TouchButton* weaponButton = object->getComponent<TouchButton>();
        ASSERT_NE(weaponButton, nullptr);
        EXPECT_EQ(rig.panel->weaponButton(c.weapon), weaponButton);

        EXPECT_FALSE(weaponButton->press());
        latch();
        // -1 is the mapper's answer when no weapon is asked for; the refused press must leave it
        // so.
        EXPECT_EQ(mapper->selectedWeapon(), -1);

        object->setActive(true);  // the level shows it
        EXPECT_EQ(engine.find(c.path), object);
        ASSERT_TRUE(weaponButton->press());
        latch();
        EXPECT_EQ(mapper->selectedWeapon(), c.weapon);
        // A weapon button requests its weapon and holds no InputButton, so the mapper shows
        // nothing held even while it is down.
        EXPECT_FALSE(anyHeld());
        weaponButton->release();
        latch();
        EXPECT_EQ(mapper->selectedWeapon(), -1);
    }
}

TEST_F(TouchButtonTest, WeaponButtonsStayShownWhileTheWeaponsGroupIsHidden) {
    ASSERT_EQ(engine.find(touch_names::weaponButtons), rig.weaponButtons);
    // The rocket button is still active in the hierarchy after this, which holds only because it
    // isn't placed below the weapons group.
    rig.weaponButtons->setActive(false);  // what the level does at start
    GameObject* rocket = engine.findIncludingInactive(touch_names::rocketButtonPath);
    ASSERT_NE(rocket, nullptr);
    rocket->setActive(true);
    EXPECT_TRUE(rocket->activeInHierarchy());
    EXPECT_TRUE(rocket->getComponent<TouchButton>()->tap());
    latch();
    EXPECT_EQ(mapper->selectedWeapon(), 14);
}

TEST(TouchButtonNames, SceneNamesMatchTheirInputButtons) {
    struct Case {
        const char* name;
        std::optional<InputButton> button;
    };
    // Matching is exact: "fire" fails on its case, and "Count" is refused although the enum has a
    // member of that name.
    const Case cases[] = {
        {"Fire", InputButton::Fire},
        {"Reload", InputButton::Reload},
        {"BulletTime", InputButton::BulletTime},
        {"PreviousWeapon", InputButton::PreviousWeapon},
        {"Grenade", InputButton::Grenade},
        {"fire", std::nullopt},
        {"", std::nullopt},
        {"Count", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TouchButton::buttonFromName(c.name), c.button);
        // The way back from input to name is checked only for names that gave an input.
        if (c.button) {
            EXPECT_EQ(TouchButton::buttonName(*c.button), c.name);
        }
    }
}

}  // namespace
}  // namespace duskfall::test
