#include "platform/fpskit/camera_rig.h"

#include "platform/core/engine.h"
#include "platform/fpskit/input_mapper.h"
#include "platform/fpskit/kit_names.h"
#include "platform/fpskit/player_motor.h"
#include "platform/fpskit/weapon_effects.h"
#include "platform/fpskit/weapon_inventory.h"

namespace duskfall {

CameraRig* CameraRig::find(const Engine& engine) {
    GameObject* camera = engine.cachedFind(fpskit_names::mainCamera);
    return camera ? camera->getComponent<CameraRig>() : nullptr;
}

Lookup CameraRig::lookup() { return Lookup::object(fpskit_names::mainCamera).carrying("CameraRig"); }

template <class T, class Find>
T* CameraRig::kept(KeptPart<T>& slot, const Ref<GameObject>& from, Find find) const {
    const std::uint64_t generation = engine().structureGeneration();
    const GameObject* object = from.get();
    if (slot.generation != generation || slot.from != object) {
        slot.part = object ? find(*object) : nullptr;
        slot.generation = generation;
        slot.from = object;
    }
    return slot.part;
}

PlayerMotor* CameraRig::motor() const {
    return kept(motor_, playerObj, [](const GameObject& o) { return o.getComponent<PlayerMotor>(); });
}

InputMapper* CameraRig::input() const {
    return kept(input_, playerObj, [](const GameObject& o) { return o.getComponent<InputMapper>(); });
}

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
    if (PlayerMotor* m = motor()) eye -= m->heightOffset;
    Vec3 position = playerObj->transform().position() + vec::up * eye;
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
