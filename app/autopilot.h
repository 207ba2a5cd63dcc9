#pragma once
// Autopilot: the headless player of `duskfall sim --autopilot`. It plays through the
// same input as a person would, the player's InputMapper, and reads the level only
// through the kit's and the navigation's public services:
//
//  - target: the nearest living NPC on the "NPC Manager" list whose faction fights
//    the player's allies (faction 1), a Morva figure (no score, many hits) counted
//    `morvaPenalty` metres farther; ties go to the earlier registered one. In the
//    modes where smashed props score (not free play, not survival) a breakable prop
//    nearer than any such NPC is the target instead; a prop it could not hit within
//    `propPatience` seconds is left alone for the rest of the level;
//  - blasts: while an explosive that has been set off is about to blow up with the
//    player inside its radius, it runs straight away from it;
//  - walking: along the navigation mesh's path to the target (a straight line when
//    there is no mesh), turning the view toward the next corner with the look axis
//    and pushing the move axis forward;
//  - shooting: within `fireRange` and with a clear line from the camera to the target
//    (or a breakable prop in the line, where props score), it aims at the target's
//    eye line and fires while the aim is within `fireCone` degrees (a press a shot
//    for semi-automatic weapons; an empty one is swapped for the next); blocked, it
//    walks on, and steps aside when walking gets it nowhere;
//  - the result panel: once "EndLevel" is 1 and the win or lose panel shows, it clicks
//    that panel's first active, interactable button after `resultDelay` seconds;
//  - the pause menu: `pauseAfter` real seconds into each level it presses pause once
//    (as a player would, so not before the player state's first three seconds are
//    over); while the level's pause menu is open, whoever opened it (the autopilot, a
//    script, a lost focus), it lets go of everything and presses the menu's continue
//    button after `resumeDelay` real seconds, once the app has the focus again.
//
// Every decision depends only on the simulated state, so runs stay reproducible.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace duskfall {

class BreakableObject;
class CameraRig;
class Engine;
class ExplosiveObject;
class GameObject;
class InputMapper;
class Menugraphicspause;
class MouseLook;
class NpcBrainLink;
class NpcRegistry;
class Transform;

/// The parts of the player's rig a driver steers through.
struct PlayerRig {
    GameObject* player = nullptr;
    Transform* camera = nullptr;
    InputMapper* input = nullptr;
    MouseLook* look = nullptr;
};
/// Finds the rig through "Main Camera"'s CameraRig; false when the level has none.
bool findPlayerRig(Engine& engine, PlayerRig& rig);
/// The same from a camera rig already found (null: false).
bool playerRigOf(CameraRig* cameraRig, PlayerRig& rig);
/// Sets the look axis so that the view turns toward `point` this frame (as far as the
/// look's speed allows in `realDelta` seconds); returns the angle left between the
/// view and the point, in degrees.
float steerViewToward(const PlayerRig& rig, double realDelta, const Vec3& point);

class Autopilot : public Component {
public:
    float fireRange = 30;         ///< metres
    float fireCone = 4;           ///< degrees off the aim at which it still fires
    float arriveDistance = 2.5f;  ///< metres: closer than this it stops walking
    float morvaPenalty = 8;       ///< metres added to a Morva figure's distance when choosing
    double resultDelay = 2;       ///< real seconds before it clicks a result button
    double propPatience = 15;     ///< scaled seconds it spends on one prop at most
    double pauseAfter = -1;       ///< real seconds into each level at which it pauses once; < 0 never
    double resumeDelay = 2;       ///< real seconds a pause lasts before it presses continue

    void update() override;

    /// Adds an autopilot object that survives scene loads.
    static Autopilot& install(Engine& engine);

private:
    using Rig = PlayerRig;
    NpcBrainLink* nearestHostile(const Vec3& from);
    /// The props and explosives of the level, listed once per scene.
    void listWorldObjects();
    BreakableObject* nearestProp(const Vec3& from);
    /// Steers away from an explosive about to blow up around the player; true while it does.
    bool fleeBlast(const Rig& rig, const Vec3& from);
    /// Walks to the target and shoots it once it is in range with a clear line.
    void engage(const Rig& rig, const Transform& target, const Vec3& aimPoint);
    Vec3 nextWaypoint(const Vec3& from, const Vec3& to) const;
    /// Where to aim to hit the target (or a breakable prop in the way, where props
    /// score); nothing when something else blocks the line.
    std::optional<Vec3> lineOfFire(const Rig& rig, const Vec3& aimPoint, const Transform& target) const;
    float sideStep(const Rig& rig);
    void pullTrigger(const Rig& rig, bool want);
    void pressResultButton();
    /// The pause menu's part; true while the level is paused (nothing else to do).
    bool handlePause(const Rig& rig, bool haveRig);
    void pressContinue();
    void idle(const Rig& rig);

    double resultSeenAt_ = -1;
    Ref<CameraRig> cameraRig_;
    Ref<NpcRegistry> registry_;
    int listedScene_ = 0;
    Ref<Menugraphicspause> pauseMenu_;
    double levelSince_ = 0;
    double pausedSince_ = -1;
    bool pausedThisLevel_ = false;
    std::vector<Ref<BreakableObject>> props_;
    std::vector<Ref<ExplosiveObject>> explosives_;
    mutable std::vector<Vec3> path_;  // the last way to a target, kept for its storage
    Ref<BreakableObject> prop_;
    double propSince_ = 0;
    Vec3 stuckFrom_{0, 0, 0};
    double stuckCheckAt_ = 0;
    double strafeUntil_ = -1;
    float strafe_ = 1;
    bool triggerDown_ = false;
};

}  // namespace duskfall
