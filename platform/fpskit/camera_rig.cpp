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

PlayerMotor* CameraRig::motor() const { return playerPart<PlayerMotor>(); }

InputMapper* CameraRig::input() const { return playerPart<InputMapper>(); }

WeaponInventory* CameraRig::inventory() const {
    return weaponObj ? weaponObj->getComponentInChildren<WeaponInventory>(true) : nullptr;
}

WeaponEffects* CameraRig::effects() const {
    return weaponObj ? weaponObj->getComponentInChildren<WeaponEffects>(true) : nullptr;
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
