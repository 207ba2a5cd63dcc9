#pragma once
// WeaponInventory: the player's weapons, on the weapon root (the camera rig's
// `weaponObj` or one of its children). `weaponOrder` lists the weapon objects by
// weapon number, each carrying a WeaponController; the game's weapon numbers ("Weapon"
// in the store) index it directly, so slots may be empty.
//
// Exactly the current weapon's object is active; the others are deactivated, so only
// the current controller reads input. Switching takes `switchTime` seconds of scaled
// time: the old weapon is put away at once, `switching` is true meanwhile, and the new
// one is drawn at the end. Only carried weapons (`haveWeapon`) can be selected.
//
// Input: a weapon button of the input mapper (`selectedWeapon`) selects that number;
// NextWeapon / PreviousWeapon step through the carried weapons in order.
//
// Read by the game: `weaponOrder`, `currentWeaponNumber`, `currentWeapon()`,
// `switching`, `totalWeapons`, `maxWeapons`. The game may call `selectWeapon`.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace duskfall {

class InputMapper;
class WeaponController;

class WeaponInventory : public Component {
public:
    /// Weapon objects by weapon number (empty slots allowed).
    std::vector<Ref<GameObject>> weaponOrder;
    /// Number of the current weapon.
    int currentWeaponNumber = 0;
    /// A switch is under way (the new weapon is not drawn yet).
    bool switching = false;
    /// Carried weapons that count toward the limit, recounted each frame.
    int totalWeapons = 0;
    int maxWeapons = 20;
    /// Seconds a switch takes.
    float switchTime = 0.4f;
    /// The mapper to read; unset: the camera rig's player's mapper.
    Ref<InputMapper> inputMapper;

    /// The controller at a weapon number, or nullptr (empty slot, out of range).
    WeaponController* controllerAt(int weaponNumber) const;
    /// The current weapon's controller, or nullptr.
    WeaponController* currentWeapon() const;
    /// Starts switching to a carried weapon; false (nothing changes) for a weapon that
    /// is not carried, the current one, or while a switch is under way.
    bool selectWeapon(int weaponNumber);
    /// The next (+1) or previous (-1) carried weapon after the current one, wrapping;
    /// -1 when no other weapon is carried.
    int nextCarried(int direction) const;

    void start() override;
    void update() override;

    static void describe(ClassBuilder<WeaponInventory>& c);

private:
    /// The weapon to start with when the scene's choice is not carried.
    int firstCarriedFrom(int number) const;
    InputMapper* mapper() const;
    void countWeapons();
    void showOnly(int weaponNumber);
    void finishSwitch();
    void readInput(const InputMapper& input);
    double switchEnd_ = 0;
    int pendingWeapon_ = -1;
};

}  // namespace duskfall
