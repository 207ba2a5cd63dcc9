/*
 * Drives a screen of switches and a one-of-four choice whose state lives in the key store; the
 * component itself holds only references to the marks. The table of characters ties a button to
 * its key, marks and log prefix through member pointers, so one flipCharacter serves all eight.
 * The describe step generates the button methods from the same table, which keeps names and
 * behaviour in step.
 */
#include "game/frontend/horrorsmenu.h"

#include <string>

#include "platform/core/engine.h"

namespace duskfall {

void horrorsmenu::start() {
    // Marks first, then the keys, as the screen has always done.
    for (const Character& c : characters) markCharacter(c, &c == &characters.front());
    // The address comparison picks the table's first row, so row order decides the default: with
    // grandpa moved to the front, its key would get the 1 and Morva's a 0.
    for (const Character& c : characters) prefs().setInt(c.key, &c == &characters.front() ? 1 : 0);
    markDifficulty(defaultDifficulty);
    prefs().setInt(keys::Difficulty, defaultDifficulty);
    setActiveIfSet(botsOn, true);
    prefs().setInt(keys::HorrorBots, 1);
}

void horrorsmenu::markCharacter(const Character& c, bool on) {
    setActiveIfSet(this->*c.on, on);
    setActiveIfSet(this->*c.off, !on);
}

// Exactly one mark is shown for 0 to 3; any other value would hide all four. With 2, only HardOn
// is active.
void horrorsmenu::markDifficulty(int difficulty) {
    for (std::size_t d = 0; d < difficultyMarks.size(); ++d)
        setActiveIfSet(this->*difficultyMarks[d], static_cast<int>(d) == difficulty);
}

void horrorsmenu::flipCharacter(const Character& c) {
    // The new state comes from the stored value, not from the mark on screen, so a missing mark
    // does not affect the toggle.
    const bool on = prefs().getInt(c.key) != 1;
    prefs().setInt(c.key, on ? 1 : 0);
    markCharacter(c, on);
    log().info(std::string(c.logPrefix) + std::to_string(prefs().getInt(c.key)));
}

void horrorsmenu::setDifficulty(int difficulty) {
    markDifficulty(difficulty);
    prefs().setInt(keys::Difficulty, difficulty);
    log().info("set difficulty " + std::to_string(prefs().getInt(keys::Difficulty)));
}

void horrorsmenu::HorrorBots() {
    const bool on = prefs().getInt(keys::HorrorBots) != 1;
    prefs().setInt(keys::HorrorBots, on ? 1 : 0);
    setActiveIfSet(botsOn, on);
    log().info("Bots " + std::to_string(prefs().getInt(keys::HorrorBots)));
}

// The fold expression binds one method per table row: for I = 1 the name "grandpa" is bound to
// characterButton<1>, which flips row 1.
template <std::size_t... I>
void horrorsmenu::describeCharacters(ClassBuilder<horrorsmenu>& c, std::index_sequence<I...>) {
    (c.method(std::string(characters[I].operation), &horrorsmenu::characterButton<I>), ...);
}

// The index is also the value stored, so the order of difficultyOperations must match that of
// difficultyMarks.
template <int... D>
void horrorsmenu::describeDifficulties(ClassBuilder<horrorsmenu>& c, std::integer_sequence<int, D...>) {
    (c.method(std::string(difficultyOperations[D]), &horrorsmenu::difficultyButton<D>), ...);
}

void horrorsmenu::describe(ClassBuilder<horrorsmenu>& c) {
    c.field("morvaOn", &horrorsmenu::morvaOn);
    c.field("morvaOff", &horrorsmenu::morvaOff);
    c.field("grandpaOn", &horrorsmenu::grandpaOn);
    c.field("grandpaOff", &horrorsmenu::grandpaOff);
    c.field("redoderedOn", &horrorsmenu::redoderedOn);
    c.field("redoderedOff", &horrorsmenu::redoderedOff);
    c.field("nosferatuOn", &horrorsmenu::nosferatuOn);
    c.field("nosferatuOff", &horrorsmenu::nosferatuOff);
    c.field("slenderOn", &horrorsmenu::slenderOn);
    c.field("slenderOff", &horrorsmenu::slenderOff);
    c.field("spiderOn", &horrorsmenu::spiderOn);
    c.field("spiderOff", &horrorsmenu::spiderOff);
    c.field("spidermomOn", &horrorsmenu::spidermomOn);
    c.field("spidermomOff", &horrorsmenu::spidermomOff);
    c.field("morvaremakeOn", &horrorsmenu::morvaremakeOn);
    c.field("morvaremakeOff", &horrorsmenu::morvaremakeOff);
    c.field("easyOn", &horrorsmenu::easyOn);
    c.field("NormalOn", &horrorsmenu::NormalOn);
    c.field("HardOn", &horrorsmenu::HardOn);
    c.field("NightmareOn", &horrorsmenu::NightmareOn);
    c.field("botsOn", &horrorsmenu::botsOn);
    describeCharacters(c, std::make_index_sequence<characters.size()>{});
    describeDifficulties(c, std::make_integer_sequence<int, static_cast<int>(difficultyOperations.size())>{});
    c.method("HorrorBots", &horrorsmenu::HorrorBots);
}

}  // namespace duskfall
