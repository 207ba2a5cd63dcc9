/*
 * Takes a prop from creation to removal. Creation settles whether it keeps its parent and its
 * rigid body, start fills the hit points and finds the player state, and damage then leads to a
 * break. ApplyDamage reaches breakApart through StartExplosion or StartExplosionMorva; other code
 * may call these two directly, and then hit points play no part. breakApart needs the player state
 * for everything after its message: sound, points, bullet time and removal.
 */
#include "game/world/breakable_object.h"

#include <string>

#include "game/common/store_keys.h"
#include "game/level/fps_player.h"
#include "game/world/world_names.h"
#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/media/audio_source.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/text.h"

namespace duskfall {
namespace {

constexpr float kFullHitPoints = 50;
/// The three prizes of a smashed prop, by the draw 0..2.
constexpr int kPropPoints[] = {50, 100, 150};
/// Bullet time a break may start, seconds.
constexpr float kBreakBulletTime = 1;

}  // namespace

void BreakableObject::awake() {
    if (!robot && !car) {
        engine().reparent(gameObject(), nullptr, true);
        moveobj = true;
    }
    // An attached part whose moveobj was not already set loses its own body here and simply
    // follows its parent.
    if (!moveobj)
        if (auto* body = getComponent<Rigidbody>()) destroy(body);
}

void BreakableObject::start() {
    myTransform = &transform();
    // Overwrites whatever value was set before, so a prop cannot be given other hit points in
    // advance.
    hitPoints = kFullHitPoints;
    if (!playerObj)
        if (CameraRig* rig = CameraRig::find(engine())) playerObj = rig->playerObj;
    if (playerObj && !fpsplayer) fpsplayer = playerObj->getComponent<FPSPlayer>();
}

void BreakableObject::ApplyDamage(float damage, bool ismorva) {
    hitPoints -= damage;
    // Exactly 0 breaks too: two hits of 30 leave 20, then -10, and the second one breaks the prop.
    if (hitPoints > 0 || broken) return;
    if (auto* source = getComponent<AudioSource>()) {
        // The pitch follows the time scale, so the sound deepens in slow motion: at 0.5 it is
        // drawn between 0.475 and 0.5.
        const float scale = static_cast<float>(time().timeScale());
        source->setPitch(random().range(0.95f * scale, scale));
        source->play();
    }
    if (ismorva) StartExplosionMorva();
    else StartExplosion();
    // The object outlives this call, so the flag keeps further hits from breaking it again.
    broken = true;
}

void BreakableObject::StartExplosion() { breakApart(false); }

void BreakableObject::StartExplosionMorva() { breakApart(true); }

void BreakableObject::breakApart(bool byNpc) {
    // Sent before the player check, so the message goes out even when no player state was found.
    broadcastMessage(world_names::explodeMessage);
    FPSPlayer* player = fpsplayer.get();
    if (!player) return;
    if (byNpc) player->Destroysound2();
    else player->Destroysound();
    if (awardsPoints()) awardPoints(byNpc ? player->ScoreMorva.get() : player->Score.get());
    // The draw is skipped for NPC breaks; a chance of 0.5 lets about half of the others through.
    if (!byNpc && random().value() <= sloMoKillChance) player->ActivateBulletTime(kBreakBulletTime);
    destroy(&gameObject());
}

// Car parts do pay; only robot parts are excluded by kind.
bool BreakableObject::awardsPoints() const {
    return prefs().getInt(keys::FREEMODE) == 0 && prefs().getInt(keys::SurvivalMode) == 0 &&
           prefs().getInt(keys::EndLevel) == 0 && !robot;
}

void BreakableObject::awardPoints(GameObject* popup) {
    const int points = kPropPoints[random().range(0, 3)];
    if (popup) {
        // Off and on again, so that a pop-up still showing from the last prize starts afresh.
        popup->setActive(false);
        popup->setActive(true);
    }
    // Used unchecked: breakApart returns earlier when there is no player state.
    fpsplayer->scoreupdate = true;
    // The pop-up's text widget is the first child of its first child.
    if (popup && !popup->children().empty() && !popup->children()[0]->children().empty())
        if (auto* text = popup->children()[0]->children()[0]->getComponent<Text>())
            text->setText("+" + std::to_string(points));
    // The points count even without a pop-up: 200 stored and a draw of 150 give 350.
    prefs().setInt(keys::GoldLevel, prefs().getInt(keys::GoldLevel) + points);
}

void BreakableObject::describe(ClassBuilder<BreakableObject>& c) {
    c.field("hitPoints", &BreakableObject::hitPoints);
    c.field("broken", &BreakableObject::broken);
    c.field("myTransform", &BreakableObject::myTransform);
    c.field("sloMoKillChance", &BreakableObject::sloMoKillChance);
    c.field("robot", &BreakableObject::robot);
    c.field("car", &BreakableObject::car);
    c.field("playerObj", &BreakableObject::playerObj);
    c.field("fpsplayer", &BreakableObject::fpsplayer);
    c.field("moveobj", &BreakableObject::moveobj);
    c.looksUp(CameraRig::lookup().into("playerObj"));
    c.method("ApplyDamage", &BreakableObject::applyDamageByName);
    c.method("StartExplosion", &BreakableObject::StartExplosion);
    c.method("StartExplosionMorva", &BreakableObject::StartExplosionMorva);
}

}  // namespace duskfall
