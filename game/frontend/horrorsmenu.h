#pragma once
// horrorsmenu: the horror screen "Menu4". Its buttons switch the eight horror
// characters on and off, pick one of four difficulties and switch the map's bots; each
// press writes its choice to the store at once, so leaving the screen by any way
// keeps the last choice. The play button is the menu's `aHouseMorva`.
//
// When the screen starts, every visit begins from the defaults, in this order:
//   1. marks: Morva on; grandpa, redodered, nosferatu, slender, spider, spider mom and
//      the second Morva off;
//   2. "HorrorMorva" = 1, then 0 to the seven others (in the order of `characters`);
//   3. normal difficulty marked, "Difficulty" = 1;
//   4. bots marked, "HorrorBots" = 1.
//
// A character button flips its key (1 when it is not 1, else 0; so a stored 2 turns
// into 1), shows the matching mark and logs its prefix with the stored value
// ("Morva 1"). A difficulty button writes 0 to 3, shows its own mark, hides the other
// three and logs "set difficulty N". `HorrorBots` flips "HorrorBots" with the bots
// mark and logs "Bots N".
//
// Every mark is a scene reference; a missing one is skipped.

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "game/common/store_keys.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"

namespace duskfall {

class horrorsmenu : public Component {
public:
    /// "On" and "off" marks of the eight characters.
    Ref<GameObject> morvaOn;
    Ref<GameObject> morvaOff;
    Ref<GameObject> grandpaOn;
    Ref<GameObject> grandpaOff;
    Ref<GameObject> redoderedOn;
    Ref<GameObject> redoderedOff;
    Ref<GameObject> nosferatuOn;
    Ref<GameObject> nosferatuOff;
    Ref<GameObject> slenderOn;
    Ref<GameObject> slenderOff;
    Ref<GameObject> spiderOn;
    Ref<GameObject> spiderOff;
    Ref<GameObject> spidermomOn;
    Ref<GameObject> spidermomOff;
    Ref<GameObject> morvaremakeOn;
    Ref<GameObject> morvaremakeOff;
    /// The mark of each difficulty: easy, normal, hard, nightmare.
    Ref<GameObject> easyOn;
    Ref<GameObject> NormalOn;
    Ref<GameObject> HardOn;
    Ref<GameObject> NightmareOn;
    /// Shown while the bots are on.
    Ref<GameObject> botsOn;

    /// One character button: its operation, key, marks and log prefix.
    struct Character {
        std::string_view operation;
        std::string_view key;
        Ref<GameObject> horrorsmenu::*on;
        Ref<GameObject> horrorsmenu::*off;
        std::string_view logPrefix;
    };
    static constexpr std::array<Character, 8> characters{{
        {"morva", keys::HorrorMorva, &horrorsmenu::morvaOn, &horrorsmenu::morvaOff, "Morva "},
        {"grandpa", keys::HorrorGrandpa, &horrorsmenu::grandpaOn, &horrorsmenu::grandpaOff, "Grandpa "},
        {"redodered", keys::HorrorRedodered, &horrorsmenu::redoderedOn, &horrorsmenu::redoderedOff, "Redodered "},
        {"nosferatu", keys::HorrorNosferatu, &horrorsmenu::nosferatuOn, &horrorsmenu::nosferatuOff, "Nosferatu "},
        {"slender", keys::HorrorSlender, &horrorsmenu::slenderOn, &horrorsmenu::slenderOff, "Slender "},
        {"spider", keys::HorrorSpider, &horrorsmenu::spiderOn, &horrorsmenu::spiderOff, "Spider "},
        {"spiderMom", keys::HorrorSpiderMom, &horrorsmenu::spidermomOn, &horrorsmenu::spidermomOff, "SpiderMom "},
        {"morvaremake", keys::HorrorMorvaRemake, &horrorsmenu::morvaremakeOn, &horrorsmenu::morvaremakeOff,
         "MorvaRemake "},
    }};
    /// The difficulty buttons by the value they write (0 easy .. 3 nightmare).
    static constexpr std::array<std::string_view, 4> difficultyOperations{"EasyMode", "NormalMode", "HardMode",
                                                                          "NightmareMode"};
    static constexpr int defaultDifficulty = 1;

    void HorrorBots();

    void start() override;

    static void describe(ClassBuilder<horrorsmenu>& c);

private:
    static constexpr std::array<Ref<GameObject> horrorsmenu::*, 4> difficultyMarks{
        &horrorsmenu::easyOn, &horrorsmenu::NormalOn, &horrorsmenu::HardOn, &horrorsmenu::NightmareOn};

    void flipCharacter(const Character& c);
    void setDifficulty(int difficulty);
    void markCharacter(const Character& c, bool on);
    void markDifficulty(int difficulty);

    template <std::size_t I>
    void characterButton() {
        flipCharacter(characters[I]);
    }
    template <int D>
    void difficultyButton() {
        setDifficulty(D);
    }
    template <std::size_t... I>
    static void describeCharacters(ClassBuilder<horrorsmenu>& c, std::index_sequence<I...>);
    template <int... D>
    static void describeDifficulties(ClassBuilder<horrorsmenu>& c, std::integer_sequence<int, D...>);
};

}  // namespace duskfall
