/*
 * Keeps one weapon object active and runs the timed switch between two of them. selectWeapon hides
 * every weapon and stores the wanted number as pending; update later calls finishSwitch, which
 * makes it current and shows it. Until then currentWeaponNumber still names the old weapon,
 * although its object is already inactive.
 */
#include "platform/fpskit/weapon_inventory.h"

#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/input_mapper.h"
#include "platform/fpskit/weapon_controller.h"

namespace duskfall {

WeaponController* WeaponInventory::controllerAt(int weaponNumber) const {
    if (weaponNumber < 0 || weaponNumber >= static_cast<int>(weaponOrder.size())) return nullptr;
    const Ref<GameObject>& slot = weaponOrder[static_cast<std::size_t>(weaponNumber)];
    return slot ? slot->getComponent<WeaponController>() : nullptr;
}

WeaponController* WeaponInventory::currentWeapon() const { return controllerAt(currentWeaponNumber); }

int WeaponInventory::nextCarried(int direction) const {
    const int n = static_cast<int>(weaponOrder.size());
    if (n == 0) return -1;
    const int step = direction < 0 ? -1 : 1;
    for (int i = 1; i < n; ++i) {
        // The remainder of a negative number is negative in C++, hence the added n: with 5 slots,
        // current 0 and step -1, -1 % 5 is -1, and (-1 + 5) % 5 gives 4. The loop ends at n - 1
        // steps, so the current weapon is never its own candidate.
        const int candidate = ((currentWeaponNumber + step * i) % n + n) % n;
        if (WeaponController* w = controllerAt(candidate); w && w->haveWeapon) return candidate;
    }
    return -1;
}

bool WeaponInventory::selectWeapon(int weaponNumber) {
    if (switching || weaponNumber == currentWeaponNumber) return false;
    WeaponController* next = controllerAt(weaponNumber);
    if (!next || !next->haveWeapon) return false;
    // The old weapon goes away at once; the new one is drawn when the switch ends.
    showOnly(-1);
    pendingWeapon_ = weaponNumber;
    switching = true;
    switchEnd_ = time().time() + switchTime;
    // Without a switch time the new weapon is current and shown before this call returns, instead
    // of waiting for the next update.
    if (switchTime <= 0) finishSwitch();
    return true;
}

void WeaponInventory::start() {
    countWeapons();
    // A carried scene choice is kept even when it is the empty hands; the search runs only if that
    // slot is empty or not carried.
    if (WeaponController* w = currentWeapon(); !w || !w->haveWeapon)
        currentWeaponNumber = firstCarriedFrom(currentWeaponNumber);
    showOnly(currentWeaponNumber);
}

int WeaponInventory::firstCarriedFrom(int number) const {
    // Upward from the scene's choice, wrapping, so that the firearm the loadout gave
    // comes before the melee weapons; the empty hands only when nothing else is carried.
    const int n = static_cast<int>(weaponOrder.size());
    int hands = -1;
    for (int step = 0; step < n; ++step) {
        // With 6 slots and number 4 the order is 4, 5, 0, 1, 2, 3. Wrapping also brings a number
        // outside the list back into range.
        const int i = ((number + step) % n + n) % n;
        WeaponController* c = controllerAt(i);
        if (!c || !c->haveWeapon) continue;
        if (!c->unarmed) return i;
        if (hands < 0) hands = i;
    }
    // With nothing carried the number comes back unchanged.
    return hands >= 0 ? hands : number;
}

void WeaponInventory::finishSwitch() {
    currentWeaponNumber = pendingWeapon_;
    switching = false;
    showOnly(currentWeaponNumber);
}

void WeaponInventory::update() {
    // Finished before the input is read, so a weapon button in the frame the switch ends is
    // already accepted.
    if (switching && time().time() >= switchEnd_) finishSwitch();
    countWeapons();
    if (InputMapper* input = mapper()) readInput(*input);
}

void WeaponInventory::readInput(const InputMapper& input) {
    if (switching) return;
    // A direct number wins over the step buttons, even when selectWeapon then refuses it.
    if (const int asked = input.selectedWeapon(); asked >= 0) {
        selectWeapon(asked);
        return;
    }
    // nextCarried may return -1 here; selectWeapon refuses it because no controller has that
    // number.
    if (input.pressed(InputButton::NextWeapon)) selectWeapon(nextCarried(+1));
    else if (input.pressed(InputButton::PreviousWeapon)) selectWeapon(nextCarried(-1));
}

InputMapper* WeaponInventory::mapper() const {
    if (inputMapper) return inputMapper.get();
    CameraRig* rig = CameraRig::find(engine());
    return rig ? rig->input() : nullptr;
}

void WeaponInventory::countWeapons() {
    int total = 0;
    for (int i = 0; i < static_cast<int>(weaponOrder.size()); ++i)
        if (WeaponController* w = controllerAt(i); w && w->haveWeapon && w->addsToTotalWeaps) ++total;
    totalWeapons = total;
}

void WeaponInventory::showOnly(int weaponNumber) {
    for (int i = 0; i < static_cast<int>(weaponOrder.size()); ++i)
        if (const Ref<GameObject>& slot = weaponOrder[static_cast<std::size_t>(i)]) {
            const bool show = i == weaponNumber;
            // Objects already in the right state are left alone, so the shown weapon is not
            // activated again.
            if (slot->activeSelf() != show) slot->setActive(show);
        }
}

void WeaponInventory::describe(ClassBuilder<WeaponInventory>& c) {
    c.field("weaponOrder", &WeaponInventory::weaponOrder);
    c.field("currentWeaponNumber", &WeaponInventory::currentWeaponNumber);
    c.field("maxWeapons", &WeaponInventory::maxWeapons);
    c.field("switchTime", &WeaponInventory::switchTime);
    c.field("inputMapper", &WeaponInventory::inputMapper);
    c.method("selectWeapon", &WeaponInventory::selectWeapon);
    c.looksUp(CameraRig::lookup().into("inputMapper"));
}

}  // namespace duskfall
