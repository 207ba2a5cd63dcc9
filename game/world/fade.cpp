/*
 * Blinks a spawned copy's animation on and off and later destroys the copy. Delaystart runs the
 * blinking loop, while start runs a timer that first raises the player's `explosionactivate`. Both
 * routines end in removeCopy, where `crash` lets the first caller through and `counted_` tells
 * whether there is a count to give back.
 */
#include "game/world/fade.h"
#include "game/common/object_names.h"

#include "game/level/fps_player.h"
#include "game/world/mesh_explosion.h"
#include "game/world/world_names.h"
#include "platform/core/engine.h"

namespace duskfall {
namespace {

/// Copies that may animate at once.
constexpr int kMaxLiveCopies = 2;

double window(const Time& t) { return t.timeScale() < 1 ? 0.01 : 0.02; }

}  // namespace

void Fade::Delaystart() { Component::startRoutine("Delay", Delay()); }

Routine Fade::Delay() {
    while (!crash) {
        co_await wait(window(time()));
        // MeshExploder calls Delaystart before it adds the MeshExplosion, so this lookup has to
        // come after a wait.
        auto* animation = getComponent<MeshExplosion>();
        if (animation) animation->setEnabled(false);
        co_await wait(window(time()));
        if (animation) animation->setEnabled(true);
        // With three copies counted, the first to get here leaves and lowers the count to two,
        // which lets the others go on.
        if (FPSPlayerComponent && FPSPlayerComponent->explosionactivate > kMaxLiveCopies) {
            removeCopy();
            co_return;
        }
    }
}

void Fade::start() { Component::startRoutine("startRoutine", startRoutine()); }

Routine Fade::startRoutine() {
    if (!FPSPlayerComponent)
        if (GameObject* player = find(object_names::fpsPlayer)) FPSPlayerComponent = player->getComponent<FPSPlayer>();
    if (!FPSPlayerComponent) co_return;
    ++FPSPlayerComponent->explosionactivate;
    counted_ = true;
    if (waitTime > 0) co_await wait(waitTime);
    removeCopy();
}

void Fade::removeCopy() {
    if (crash) return;
    crash = true;
    if (counted_ && FPSPlayerComponent) --FPSPlayerComponent->explosionactivate;
    destroy(&gameObject());
}

void Fade::describe(ClassBuilder<Fade>& c) {
    c.field("waitTime", &Fade::waitTime);
    c.field("crash", &Fade::crash);
    c.field("FPSPlayerComponent", &Fade::FPSPlayerComponent);
    c.looksUp(Lookup::object(object_names::fpsPlayer).carrying("FPSPlayer").into("FPSPlayerComponent"));
    c.method("Delaystart", &Fade::Delaystart);
    c.method("Delay", &Fade::Delay);
    c.method("startRoutine", &Fade::startRoutine);
}

}  // namespace duskfall
