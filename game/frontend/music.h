#pragma once
// Music: the persistent menu music player. One music object is adopted per app start
// and kept across every scene load; the copies later scenes bring remove themselves,
// so the track plays on unbroken from screen to screen.
//
// When created: a copy made while "musicenable" is 1 removes itself (at the end of the
// frame). If no object is adopted yet (none ever, or the adopted one was destroyed),
// this one is: kept across loads, remembered, and "musicenable" = 1. Otherwise a copy
// that is not the adopted object removes itself. The title screen's start-up writes
// "musicenable" = 0 at each app start (adsinit), so the first music object created
// after it is adopted; one created while a value of 1 from an earlier launch is still
// stored removes itself even though it is adopted for that frame.
//
// The menus switch tracks through `audioObj`, `musicNormal` and `musicHorror` (Menu);
// the loading scene switches the source off and the next menu on again. The adopted
// object is per engine (Engine::processState), as the game's one process.

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"

namespace duskfall {

class Music : public Component {
public:
    /// The menu track and the horror screen's track.
    AssetRef<AudioClip> musicNormal;
    AssetRef<AudioClip> musicHorror;
    /// The audio source on the same object, taken when the component starts.
    Ref<AudioSource> audioObj;
    /// The title's start-up object ("init") and the ads object ("Ads"), kept for
    /// scenes that look for them through the music object.
    Ref<GameObject> adscontroller;
    Ref<GameObject> adsobj;

    /// The adopted music object of `engine`, if any.
    static GameObject* adopted(Engine& engine);

    void awake() override;
    void start() override;

    static void describe(ClassBuilder<Music>& c);
};

}  // namespace duskfall
