#pragma once
// Ammopickupmore: the prize box. When the player walks into its trigger it opens
// (once), spins through the prize icons like a slot machine for 5 to 9 cycles of
// 0.2 s steps, then releases one prize and is destroyed: a minigun or a rocket
// launcher the player can pick up with the use action, or an enemy (a zombie, or
// Morva while she is still in play) that starts acting as an NPC.
//
// A weapon whose mode is on ("Minigunmode", "Rocketmode") is never shown, hidden or
// awarded; Morva is in play while "Morvanumber" is 4 or less and "Morva1" or "Morva"
// is 1. The prize for a draw r = 1..4 is `choosePrize` (a table in the .cpp).

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"
#include "platform/core/routine.h"

namespace duskfall {

class Ammopickupmore : public Component {
public:
    enum class Prize { Minigun, RocketLauncher, Morva, Zombie };

    /// The box has been opened.
    bool enter = false;
    /// Spin cycles left.
    int i = 0;
    Ref<GameObject> morvaicon;
    Ref<GameObject> zombieicon;
    /// The weapon prizes (children of the box, the kit's weapon pickups).
    Ref<GameObject> minigun;
    Ref<GameObject> rpg;
    /// The enemy prizes (children of the box, full NPCs, inactive).
    Ref<GameObject> morva;
    Ref<GameObject> zombie;

    /// The spin: one cycle per round while `i` > 0, then the prize.
    Routine prize();

    /// The prize of draw `r` (1..4) with minigun mode `M`, rocket mode `R` and Morva
    /// in play `G`.
    static Prize choosePrize(int r, bool M, bool R, bool G);

    void onTriggerEnter(Collider& other) override;

    static void describe(ClassBuilder<Ammopickupmore>& c);

private:
    struct Modes {
        bool minigun, rocket, morva;
    };
    Modes modes() const;
    void showWeapons(bool minigunOn, bool rpgOn, const Modes& m);
    void showIcons(bool morvaOn, bool zombieOn);
    void release(Prize p, const Modes& m);
};

}  // namespace duskfall
