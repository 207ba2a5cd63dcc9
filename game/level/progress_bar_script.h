#pragma once
// ProgressBarScript: the progress bar of a horror level, on a UI image whose fill
// amount (0 to 1) is the bar's value. It serves two goals:
//   the slender bar  hits on the slender figure (tag "Slender") fill it; full, it writes
//                    "Slender" = 1 and removes the figure. Meanwhile the figure hides
//                    and shows again on a random timer (`slenderappear`);
//   the kid bar      hits on the child (tag "kid") fill it, from the player's weapons
//                    and from NPC shots; full, the child (tag "kid1") dies and the lose
//                    panel opens 1.5 s later (`deadkid`).
//
// The bar is filled from outside: the kit's impact handler (WeaponEffects) calls
// `AddValue` for "Slender" (the player's weapon damage × 0.001, 0.0001 or 0.00001 by
// "LevelUnlock") and `AddValuekid(0.1)` for "kid"; the NPC attack adds another 0.1 for
// an NPC hit on the child. They reach "the bar enabled last" through the kit
// (FpsKit::setProgressBar), which each bar registers with when it is enabled; a level
// with the tags and no bar simply fills nothing.
//
// `slenderappear`, when `slender` is set, forever: r = random 10..19; wait r s; hide the
// figure and move it to the world origin; wait r s; show it; wait a frame. So the first
// change, r s after enabling, is a hiding. All waits are scaled time: bullet time
// stretches them and a pause stops them.
//
// The bar is full (and shows full) from within 1e-5 of `maxWidth`, so that n steps of
// 1/n fill it in n hits despite float rounding. The fill only grows. Each call once full writes "Slender" again or
// starts another `deadkid`; destroying a figure already gone does nothing; a level without a "kid1" object stops
// `deadkid` at its first step (no lose panel).

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"
#include "platform/core/routine.h"
#include "platform/fpskit/hit_receivers.h"

namespace duskfall {

class Image;

class ProgressBarScript : public Component, public ProgressBarReceiver {
public:
    /// The bar; taken from the own object when enabled.
    Ref<Image> slider;
    /// The bar's full value; 1, set when enabled.
    float maxWidth = 1;
    /// The slender figure (may be unset).
    Ref<GameObject> slender;
    /// The lose panel of the result panel.
    Ref<GameObject> lose;

    /// The bar enabled last in `engine` (the kit's current bar), or nullptr.
    static ProgressBarScript* Instance(Engine& engine);

    /// fill = maxWidth × value, capped at maxWidth.
    void UpdateDisplay(float value);
    void ResetBar() { UpdateDisplay(0); }
    /// The slender bar step.
    void AddValue(float amount);
    /// The kid bar step.
    void AddValuekid(float amount);

    Routine slenderappear();
    Routine deadkid();

    // ProgressBarReceiver (the kit's impact handler and NPC attack).
    void addValue(float amount) override { AddValue(amount); }
    void addValueKid(float amount) override { AddValuekid(amount); }

    void onEnable() override;

    static void describe(ClassBuilder<ProgressBarScript>& c);

private:
    float fill() const;
    /// The step both bars share; true when the bar is now full.
    bool grow(float amount);
};

}  // namespace duskfall
