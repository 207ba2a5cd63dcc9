/*
 * Turns a use into a clip, a sound and a change of `open`, choosing the behaviour by the object's
 * name: first the table of toggling pieces, then three special names; with another name a use does
 * nothing. Clips play on the parent's Animation, while the collider that is paused belongs to the
 * object itself. `open` changes at once, without waiting for the clip to end.
 */
#include "game/world/opencommode.h"

#include <string_view>

#include "game/world/use_sound.h"
#include "game/world/world_names.h"
#include "platform/core/engine.h"
#include "platform/media/animation.h"
#include "platform/media/audio_clip.h"
#include "platform/physics/collider.h"

namespace duskfall {
namespace {

/// Pieces that toggle, by object name: the clips that open and close them.
struct TogglingPiece {
    std::string_view object;
    const char* openClip;
    const char* closeClip;
};
// Names are compared whole and with case, and the first match wins. A further piece that simply
// opens and closes needs only a row here.
constexpr TogglingPiece kTogglingPieces[] = {
    {"FPH_Commode_001", "FPH_Commode_Open01", "FPH_Commode_Close01"},
    {"FPH_Commode_002", "FPH_Commode_Open02", "FPH_Commode_Close02"},
    {"FPH_Commode_003", "FPH_Commode_Open03", "FPH_Commode_Close03"},
    {"FPH_BedSideTable_001", "FPH_BedsideTable_Open", "FPH_BedsideTable_Close"},
    {"FPH_BedSideTableTwo_001", "FPH_BedsideTable2up_Open", "FPH_BedsideTable2up_Close"},
    {"FPH_BedSideTableTwo_002", "FPH_BedsideTable2down_Open", "FPH_BedsideTable2down_Close"},
    {"DoorCabinet01", "Cabinetrightopen", "Cabinetrightclose"},
    {"DoorCabinet02", "Cabinetleftopen", "Cabinetleftclose"},
    {"FPH_Closet_002", "closet2open", "closet2close"},
};

constexpr std::string_view kBook = "book_open";
constexpr std::string_view kCloset = "FPH_Closet_001";
constexpr std::string_view kRemote = "LogHouse_RemoteControl";

// Gives null past the last child, so PickUpItem skips a missing one instead of indexing out of
// range.
GameObject* child(const GameObject& o, std::size_t i) { return i < o.children().size() ? o.children()[i] : nullptr; }

}  // namespace

void opencommode::start() { myTransform = &transform(); }

void opencommode::PickUpItem() {
    const std::string& name = gameObject().name();
    for (const TogglingPiece& piece : kTogglingPieces)
        if (name == piece.object) {
            toggle(piece.openClip, piece.closeClip);
            return;
        }
    if (name == kBook) {
        // The book only opens: nothing in this class sets its `open` back, so later uses stop here
        // without a sound or a collider pause.
        if (open) return;
        playOnParent("Library");
        open = true;
        startRoutine("retard", retard());
        play(pickupSound);
    } else if (name == kCloset) {
        if (!open) {
            playOnParent("closet");
            open = true;
            startRoutine("retard", retard());
            play(pickupSound, 1);
            gameObject().setTag(tags::kUntagged);
        }
        // Stands outside the `if`, so using an already open closet still plays this sound, with no
        // clip and no collider pause.
        play(fullSound);
    } else if (name == kRemote) {
        // The order of the children matters: the first is shown while `open` is true, the second
        // while it is false. Only switching on plays a sound.
        GameObject* on = child(gameObject(), 0);
        GameObject* off = child(gameObject(), 1);
        if (open) {
            if (on) on->setActive(false);
            if (off) off->setActive(true);
            open = false;
            startRoutine("retard", retard());
        } else {
            if (on) on->setActive(true);
            if (off) off->setActive(false);
            open = true;
            startRoutine("retard", retard());
            play(pickupSound);
        }
    }
}

// With `open` false this plays openClip and pickupSound and sets `open`; the next call plays
// closeClip and closeSound and clears it.
void opencommode::toggle(const char* openClip, const char* closeClip) {
    const AssetRef<AudioClip>* sound;
    if (open) {
        playOnParent(closeClip);
        open = false;
        sound = &closeSound;
    } else {
        playOnParent(openClip);
        open = true;
        sound = &pickupSound;
    }
    startRoutine("retard", retard());
    play(*sound);
    play(fullSound);
}

void opencommode::playOnParent(const char* clip) {
    if (GameObject* parent = gameObject().parent())
        if (auto* animation = parent->getComponent<Animation>()) animation->play(clip);
}

void opencommode::play(const AssetRef<AudioClip>& clip, float volume) {
    playUseSound(engine(), clip, transform().position(), volume);
}

Routine opencommode::retard() {
    Collider* collider = getComponent<Collider>();
    if (collider) collider->setEnabled(false);
    co_await wait(1);
    // Without this the collider would stay off after the first use.
    if (collider) collider->setEnabled(true);
}

void opencommode::describe(ClassBuilder<opencommode>& c) {
    c.field("myTransform", &opencommode::myTransform);
    c.field("open", &opencommode::open);
    c.field("pickupSound", &opencommode::pickupSound);
    c.field("fullSound", &opencommode::fullSound);
    c.field("closeSound", &opencommode::closeSound);
    c.method("PickUpItem", &opencommode::PickUpItem);
    c.method("retard", &opencommode::retard);
}

}  // namespace duskfall
