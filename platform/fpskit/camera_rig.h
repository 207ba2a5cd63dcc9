#pragma once
// CameraRig: the player's camera, on the object "Main Camera". It is how the rest of
// the level finds the player: `playerObj` (the player object with the PlayerMotor,
// InputMapper and the game's player state) and `weaponObj` (the weapon root with the
// WeaponInventory and WeaponEffects). After all movement of a frame it puts the camera
// at the player's eye, or `currentDistance` behind it in third person.
//
// Read by the game: `playerObj`, `weaponObj`, `zoomDistance`, `currentDistance`,
// `thirdPerson`. `CameraRig::find(engine)` is the lookup every kit component uses;
// their describe() declares it with `c.looksUp(CameraRig::lookup())`.

#include <array>
#include <cstdint>
#include <typeinfo>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"

namespace duskfall {

class InputMapper;
class PlayerMotor;
class WeaponEffects;
class WeaponInventory;

class CameraRig : public Component {
public:
    Ref<GameObject> playerObj;
    Ref<GameObject> weaponObj;
    /// Eye height above the player object's origin when standing (metres); the motor's
    /// `heightOffset` lowers it.
    float eyeHeight = 0.8f;
    /// Third-person camera distances (metres): the zoomed-in distance and the one now.
    float zoomDistance = 0;
    float currentDistance = 0;
    bool thirdPerson = false;
    /// Off: the camera stays where the scene or a cinematic puts it.
    bool followPlayer = true;

    /// The rig on "Main Camera", or nullptr.
    static CameraRig* find(const Engine& engine);
    /// What `find` looks up, for the describe() of each class that calls it.
    static Lookup lookup();

    // Parts of the rig, each nullptr when missing.
    PlayerMotor* motor() const;
    InputMapper* input() const;
    WeaponInventory* inventory() const;
    WeaponEffects* effects() const;
    /// A component of the game's player state on the player object (an interface such
    /// as PlayerDamageReceiver or CrosshairSource).
    template <class T>
    T* playerPart() const {
        // Kept by type as void*, a T* each, until the structure or the player changes.
        return static_cast<T*>(
            keptPlayerPart(typeid(T), [](const GameObject& o) -> void* { return o.getComponent<T>(); }));
    }

    void lateUpdate() override;

    static void describe(ClassBuilder<CameraRig>& c);

private:
    /// A part found on (or under) an object, kept while the engine's structure and the
    /// object stay the same: the parts are asked for several times a frame.
    template <class T>
    struct KeptPart {
        std::uint64_t generation = ~std::uint64_t{0};
        const GameObject* from = nullptr;
        T* part = nullptr;
    };
    template <class T, class Find>
    T* kept(KeptPart<T>& slot, const Ref<GameObject>& from, Find find) const;
    void* keptPlayerPart(const std::type_info& type, void* (*find)(const GameObject&)) const;

    struct PlayerPartSlot {
        const std::type_info* type = nullptr;
        KeptPart<void> kept;
    };
    mutable std::array<PlayerPartSlot, 8> playerParts_{};
    mutable KeptPart<WeaponInventory> inventory_;
    mutable KeptPart<WeaponEffects> effects_;
};

}  // namespace duskfall
