/*
 * Decides on each use whether the door moves: only with `key` and `code` both false does it flip
 * `open`, start the clip and sound and pause the collider. A locked use leaves `open` and the
 * collider as they are.
 */
#include "game/world/opendoor.h"

#include "game/world/use_sound.h"
#include "platform/core/engine.h"
#include "platform/media/animation.h"
#include "platform/media/audio_clip.h"
#include "platform/physics/collider.h"

namespace duskfall {

void opendoor::start() { myTransform = &transform(); }

void opendoor::PickUpItem() {
    // This class reads `key` and `code` but never clears them, so unlocking must come from
    // outside.
    if (key) playUseSound(engine(), closedSound, transform().position());
    if (!key && !code) {
        // Without an Animation only the clip is skipped: `open` still flips, the sound plays and
        // the collider pauses.
        auto* animation = getComponent<Animation>();
        const AssetRef<AudioClip>* sound;
        if (open) {
            if (animation) animation->play("FPH_Door_Close");
            open = false;
            sound = &closeSound;
        } else {
            if (animation) animation->play("FPH_Door_Open");
            open = true;
            sound = &openSound;
        }
        startRoutine("retard", retard());
        playUseSound(engine(), *sound, transform().position());
    }
    if (code) playUseSound(engine(), closedSound, transform().position());
}

Routine opendoor::retard() {
    Collider* collider = getComponent<Collider>();
    if (collider) collider->setEnabled(false);
    co_await wait(1);
    if (collider) collider->setEnabled(true);
}

void opendoor::describe(ClassBuilder<opendoor>& c) {
    c.field("myTransform", &opendoor::myTransform);
    c.field("open", &opendoor::open);
    c.field("key", &opendoor::key);
    c.field("code", &opendoor::code);
    c.field("openSound", &opendoor::openSound);
    c.field("closeSound", &opendoor::closeSound);
    c.field("closedSound", &opendoor::closedSound);
    c.field("unlock", &opendoor::unlock);
    c.method("PickUpItem", &opendoor::PickUpItem);
    c.method("retard", &opendoor::retard);
}

}  // namespace duskfall
