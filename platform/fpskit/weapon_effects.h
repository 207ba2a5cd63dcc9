#pragma once
// WeaponEffects: the impact handler and the shared effect objects, on the weapon root
// next to the WeaponInventory. Every bullet impact of the player's weapons and of NPC
// shots comes through `impact`, which shows the effect for the surface and runs the
// routes of the special tags:
//
//   "Brian"    the NPC brain on the hit object's parent is enabled and marked as brian,
//              then the hit object's hit zone runs its brian reaction (`hitBrian`);
//   "kid"      the flesh impact, and the level's progress bar gets `addValueKid(0.1)`;
//   "Slender"  the flesh impact, and the bar gets `addValue(d × f)`, d the damage of the
//              player's current weapon and f 0.001 while "LevelUnlock" is 1 to 10,
//              0.0001 for 11 to 20, 0.00001 from 21 (below 1 nothing);
//   otherwise  the flesh impact on "Flesh" and on anything an NPC receives hits on,
//              the metal impact on "Metal", the default impact elsewhere.
//
// Blood mode: when the component starts and both "Bloodmode" and "Blood" are 0, the
// metal impact (sparks) takes the place of the blood impact and of the gore burst, so
// hits and gory deaths show sparks instead of blood.
//
// Effects are scene objects, reused: showing one moves it to the point, turns it to
// the surface normal and restarts it (deactivate, activate), which restarts its sound
// and particles. A template is copied instead, and the copy removed after
// `templateLifetime` seconds.
//
// Used by the game: `goreExplosion` (moved and restarted at a gory NPC death),
// `explosion` (the shared blast effect of explosive objects), `restartEffect`.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"

namespace duskfall {

class WeaponEffects : public Component {
public:
    Ref<GameObject> defaultImpact;
    Ref<GameObject> metalImpact;  ///< sparks
    Ref<GameObject> bloodImpact;  ///< the flesh impact
    Ref<GameObject> goreExplosion;
    Ref<GameObject> explosion;
    float templateLifetime = 2;

    /// Shows the impact effect for `hitObject` at `point` and runs its tag route.
    void impact(GameObject& hitObject, const Vec3& point, const Vec3& normal);
    /// Blood as decided when the component started.
    bool bloodOn() const { return bloodOn_; }

    /// Moves an effect object to `position`, facing `normal` (when not zero), and
    /// restarts it; a template is copied there instead. Nothing for nullptr.
    void restartEffect(GameObject* effect, const Vec3& position, const Vec3& normal = vec::zero);
    void playExplosion(const Vec3& position) { restartEffect(explosion.get(), position); }
    void playGore(const Vec3& position) { restartEffect(goreExplosion.get(), position); }

    void start() override;

    static void describe(ClassBuilder<WeaponEffects>& c);

private:
    GameObject* surfaceEffect(const GameObject& hitObject) const;
    void routeTag(GameObject& hitObject);
    int currentWeaponDamage() const;
    bool bloodOn_ = true;
};

}  // namespace duskfall
