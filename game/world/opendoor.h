#pragma once
// opendoor: a room door that opens and closes when the player uses it ("PickUpItem"),
// playing "FPH_Door_Open" / "FPH_Door_Close" on its own animation. A door locked by a
// key or a code only rattles (`closedSound`; a door with both rattles twice). After
// each use its collider is off for 1 s, so one use cannot toggle twice.

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"
#include "platform/core/routine.h"

namespace duskfall {

class AudioClip;

class opendoor : public Component {
public:
    Ref<Transform> myTransform;
    bool open = false;
    /// Locked: needs a key.
    bool key = false;
    /// Locked by a code.
    bool code = false;
    AssetRef<AudioClip> openSound;
    AssetRef<AudioClip> closeSound;
    /// The locked rattle.
    AssetRef<AudioClip> closedSound;
    /// Not used by any operation.
    AssetRef<AudioClip> unlock;

    void PickUpItem();
    /// The collider off for 1 s.
    Routine retard();

    void start() override;

    static void describe(ClassBuilder<opendoor>& c);
};

}  // namespace duskfall
