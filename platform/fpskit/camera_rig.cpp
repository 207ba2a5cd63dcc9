/*
 * Places the camera at the player's eye, or behind it in third person, and finds the components
 * that live on the player and weapon objects. The part accessors go through `kept`, which searches
 * again only when the engine's structure generation or the source object changes. Its slots are
 * mutable, so the const accessors can fill them.
 */
#include "platform/fpskit/camera_rig.h"

#include "platform/core/engine.h"
#include "platform/fpskit/input_mapper.h"
#include "platform/fpskit/kit_names.h"
#include "platform/fpskit/player_motor.h"
#include "platform/fpskit/weapon_effects.h"
#include "platform/fpskit/weapon_inventory.h"

namespace duskfall {

CameraRig* CameraRig::find(const Engine& engine) {
    // Asked for by many components every frame: kept in a slot of its own.
    static const std::size_t slot = Engine::newNameSlot();
    return engine.cachedFindComponent<CameraRig>(slot, fpskit_names::mainCamera);
}

Lookup CameraRig::lookup() { return Lookup::object(fpskit_names::mainCamera).carrying("CameraRig"); }

template <class T, class Find>
T* CameraRig::kept(KeptPart<T>& slot, const Ref<GameObject>& from, Find find) const {
    // Both keys are needed: `playerObj` and `weaponObj` are public fields, so either can be
    // pointed at another object directly. A null result is kept too, so a missing part is not
    // searched for again until a key changes.
    const std::uint64_t generation = engine().structureGeneration();
    const GameObject* object = from.get();
    if (slot.generation != generation || slot.from != object) {
        slot.part = object ? find(*object) : nullptr;
        slot.generation = generation;
        slot.from = object;
    }
    return slot.part;
}

// Types claim slots in the order they are first asked for and never give them up; with eight
// slots, a ninth type is searched for on each call.
void* CameraRig::keptPlayerPart(const std::type_info& type, void* (*find)(const GameObject&)) const {
    for (PlayerPartSlot& slot : playerParts_) {
        if (!slot.type) slot.type = &type;  // a free slot: this type's from now on
        if (slot.type == &type) return kept(slot.kept, playerObj, find);
    }
    return playerObj ? find(*playerObj) : nullptr;  // more types than slots: not kept
}

PlayerMotor* CameraRig::motor() const { return playerPart<PlayerMotor>(); }

InputMapper* CameraRig::input() const { return playerPart<InputMapper>(); }

WeaponInventory* CameraRig::inventory() const {
    return kept(inventory_, weaponObj,
                [](const GameObject& o) { return o.getComponentInChildren<WeaponInventory>(true); });
}

WeaponEffects* CameraRig::effects() const {
    return kept(effects_, weaponObj, [](const GameObject& o) { return o.getComponentInChildren<WeaponEffects>(true); });
}

void CameraRig::lateUpdate() {
    if (!followPlayer || !playerObj) return;
    float eye = eyeHeight;
    // With `eyeHeight` 0.8 and a `heightOffset` of 0.3, the eye sits 0.5 above the player's
    // origin.
    if (PlayerMotor* m = motor()) eye -= m->heightOffset;
    Vec3 position = playerObj->transform().position() + vec::up * eye;
    // Backs away along the rig's own view direction, so the eye point stays in the centre of the
    // view.
    if (thirdPerson) position -= transform().forward() * currentDistance;
    transform().setPosition(position);
}

void CameraRig::describe(ClassBuilder<CameraRig>& c) {
    c.field("playerObj", &CameraRig::playerObj);
    c.field("weaponObj", &CameraRig::weaponObj);
    c.field("eyeHeight", &CameraRig::eyeHeight);
    c.field("zoomDistance", &CameraRig::zoomDistance);
    c.field("currentDistance", &CameraRig::currentDistance);
    c.field("thirdPerson", &CameraRig::thirdPerson);
    c.field("followPlayer", &CameraRig::followPlayer);
}

}  // namespace duskfall
