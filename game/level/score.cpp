/*
 * Pays out a score award whenever the pop-up's object is enabled. The one value `score` feeds the
 * text, the ammunition and the stored totals. The steps look up their targets each time, and one
 * that finds no target does nothing, without stopping the others.
 */
#include "game/level/score.h"
#include "game/common/object_names.h"

#include "game/common/store_keys.h"
#include "game/level/fps_player.h"
#include "game/level/gold_text.h"
#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/kit_names.h"
#include "platform/fpskit/weapon_controller.h"
#include "platform/fpskit/weapon_inventory.h"
#include "platform/ui/camera.h"
#include "platform/ui/text_mesh.h"

namespace duskfall {

namespace {

/// Ammunition at or above this is cut back to `kAmmoCap`.
constexpr int kAmmoLimit = 1000;
// Ammunition of 995 with an award of 10 makes 1005, which is cut to 999.
constexpr int kAmmoCap = 999;

}  // namespace

// The totals are stored before the HUD line is refreshed, so the refresh runs with the new values
// in place.
void Score::onEnable() {
    faceMainCamera();
    showText();
    addAmmunition();
    addToScore();
    refreshScoreLine();
}

std::string Score::popupText() const {
    std::string text = "+";
    text += std::to_string(score);
    return text;
}

void Score::faceMainCamera() {
    Transform* view = nullptr;
    if (Camera* main = Camera::main(engine())) view = &main->transform();
    else if (GameObject* camera = find(fpskit_names::mainCamera)) view = &camera->transform();
    if (view) transform().lookAt(view->position());
}

void Score::showText() {
    if (auto* text = getComponent<TextMesh>()) text->setText(popupText());
}

void Score::addAmmunition() {
    // Recorded before the lookups, so the field follows the store even when no controller is
    // found.
    weapon = prefs().getInt(keys::Weapon);
    CameraRig* rig = CameraRig::find(engine());
    WeaponInventory* inventory = rig ? rig->inventory() : nullptr;
    WeaponController* controller = inventory ? inventory->controllerAt(weapon) : nullptr;
    if (!controller) return;
    controller->ammo += score;
    if (controller->ammo >= kAmmoLimit) controller->ammo = kAmmoCap;
}

// Both totals rise by the same amount, so their difference holds: 300 and 500 become 310 and 510
// after an award of 10.
void Score::addToScore() {
    prefs().setInt(keys::GoldLevel, prefs().getInt(keys::GoldLevel) + score);
    prefs().setInt(keys::Gold, prefs().getInt(keys::Gold) + score);
}

void Score::refreshScoreLine() {
    CameraRig* rig = CameraRig::find(engine());
    FPSPlayer* player = rig ? rig->playerPart<FPSPlayer>() : nullptr;
    // The rig's player part is preferred; the search by object name serves when there is no rig or
    // it has no such part.
    if (!player) {
        if (GameObject* o = find(object_names::fpsPlayer)) player = o->getComponent<FPSPlayer>();
    }
    if (!player || !player->GoldText) return;
    // `player->GoldText` is an object reference, while the type in angle brackets is the component
    // of the same name on that object.
    if (auto* line = player->GoldText->getComponent<GoldText>()) line->UpdateGold();
}

void Score::describe(ClassBuilder<Score>& c) {
    c.field("score", &Score::score);
    c.field("weapon", &Score::weapon);
    c.looksUp(CameraRig::lookup());
    c.looksUp(Lookup::object(object_names::fpsPlayer).carrying("FPSPlayer"));
}

}  // namespace duskfall
