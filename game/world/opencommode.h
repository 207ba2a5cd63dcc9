#pragma once
// opencommode: furniture that opens and closes when the player uses it (drawers,
// bedside tables, cabinet doors, closets, a library book, a remote control). It
// answers the "PickUpItem" message the use action sends upward from the collider the
// player used; what it does depends on its object's name (the table in the .cpp).
// Toggling pieces play their open and close clips on the parent's animation. After
// each use the piece's collider is off for 1 s, so one use cannot toggle twice.

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"
#include "platform/core/routine.h"

namespace duskfall {

class AudioClip;

class opencommode : public Component {
public:
    Ref<Transform> myTransform;
    bool open = false;
    AssetRef<AudioClip> pickupSound;
    /// Played with every use when set.
    AssetRef<AudioClip> fullSound;
    AssetRef<AudioClip> closeSound;

    void PickUpItem();
    /// The collider off for 1 s.
    Routine retard();

    void start() override;

    static void describe(ClassBuilder<opencommode>& c);

private:
    void toggle(const char* openClip, const char* closeClip);
    void playOnParent(const char* clip);
    void play(const AssetRef<AudioClip>& clip, float volume = 0.75f);
};

}  // namespace duskfall
