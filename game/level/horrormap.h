#pragma once
// horrormap: the horror map's set-up of the choices made on the horror screen
// (horrorsmenu). It sits in the horror level's scene and acts once, when the level
// starts, in this order:
//   1. each of the eight characters whose key is 1 is activated (morva, grandpa,
//      redodered, nosferatu, slender, spider, spider mom, second Morva); the others
//      stay as the scene has them (inactive until chosen);
//   2. when all eight keys are 0 it logs "morva forced" and activates `morvaOn`, so
//      the map is never without a hunter (a key holding anything else, 2 say, neither
//      activates its character nor counts as 0);
//   3. the three bots are active when "HorrorBots" is 1, inactive otherwise;
//   4. nightmare ("Difficulty" 3) turns the scene's ambient light pure red
//      (platform/display/render_settings.h); other difficulties leave the lighting.
// The difficulty also sets what the spawners give their NPCs (NPCSpawner).
//
// Every character and bot is a scene reference; a missing one is skipped.

#include <array>
#include <string_view>

#include "game/common/store_keys.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"

namespace duskfall {

class horrormap : public Component {
public:
    /// The eight characters, inactive in the scene until chosen.
    Ref<GameObject> morvaOn;
    Ref<GameObject> grandpaOn;
    Ref<GameObject> redoderedOn;
    Ref<GameObject> nosferatuOn;
    Ref<GameObject> slenderOn;
    Ref<GameObject> spiderOn;
    Ref<GameObject> spidermomOn;
    Ref<GameObject> morvaremakeOn;
    /// The map's three bots.
    Ref<GameObject> bot1;
    Ref<GameObject> bot2;
    Ref<GameObject> bot3;

    static constexpr int nightmare = 3;

    void start() override;

    static void describe(ClassBuilder<horrormap>& c);

private:
    struct Character {
        std::string_view key;
        Ref<GameObject> horrormap::*object;
    };
    static constexpr std::array<Character, 8> characters{{
        {keys::HorrorMorva, &horrormap::morvaOn},
        {keys::HorrorGrandpa, &horrormap::grandpaOn},
        {keys::HorrorRedodered, &horrormap::redoderedOn},
        {keys::HorrorNosferatu, &horrormap::nosferatuOn},
        {keys::HorrorSlender, &horrormap::slenderOn},
        {keys::HorrorSpider, &horrormap::spiderOn},
        {keys::HorrorSpiderMom, &horrormap::spidermomOn},
        {keys::HorrorMorvaRemake, &horrormap::morvaremakeOn},
    }};

    void activateChosen();
    void placeBots();
};

}  // namespace duskfall
