#pragma once
// What the kit reads from the game's player state (`FPSPlayer`) besides its damage
// entry (PlayerDamageReceiver, hit_receivers.h). The player state inherits these next
// to Component; the kit finds them on the player object (the camera rig's player).
//
//  - PlayerAimLink: the weapon controllers read whether the player is zoomed and can
//    backstab, and report confirmed hits (`UpdateHitTime`).
//  - CrosshairSource: the crosshair display and hit marker read the aiming values the
//    player state computes each frame.

#include "platform/core/asset.h"
#include "platform/core/math.h"

namespace duskfall {

class Texture;

class PlayerAimLink {
public:
    virtual ~PlayerAimLink() = default;
    /// Aiming down the sights or blocking (`zoomed`).
    virtual bool aimZoomed() const = 0;
    /// The targeted NPC can be stabbed from behind (`canBackstab`).
    virtual bool aimCanBackstab() const = 0;
    /// A weapon or projectile of the player hit a target (`UpdateHitTime`).
    virtual void aimHitConfirmed() = 0;
};

/// A rectangle in screen pixels (x, y: lower left corner relative to the anchor).
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

/// The values the crosshair display and hit marker draw from.
struct CrosshairState {
    Vec3 crosshairPos{0.5f, 0.5f, 0};  ///< screen fractions
    ScreenRect crossRect;
    bool crosshairVisibleState = true;
    bool crosshairTextureState = false;  ///< a use reticle replaces the aiming reticle
    const Texture* pickupTex = nullptr;  ///< the use reticle
    const Texture* aimingReticle = nullptr;
    const Texture* hitmarkerReticle = nullptr;
    Color pickupReticleColor = Color::white();
    Color reticleColor = Color::white();
    Color hitmarkerColor = Color::white();
    /// Time of the last confirmed hit (`hitTime`, scaled seconds).
    double hitTime = -10;
};

class CrosshairSource {
public:
    virtual ~CrosshairSource() = default;
    virtual CrosshairState crosshairState() const = 0;
};

}  // namespace duskfall
