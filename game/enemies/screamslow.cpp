/*
 * Ties a sound's pitch to the time scale and limits its object's life with a routine started in
 * awake.
 */
#include "game/enemies/screamslow.h"

#include "platform/core/time.h"
#include "platform/media/audio_source.h"

namespace duskfall {

namespace {

constexpr double kLifetimeSeconds = 10;

}  // namespace

void Screamslow::awake() {
    otherfx = getComponent<AudioSource>();
    startRoutine("destroyselff", destroyselff());
}

void Screamslow::update() {
    // Without an audio source the pitch step is skipped, but the timer still removes the object.
    if (otherfx) otherfx->setPitch(static_cast<float>(time().timeScale()));
}

Routine Screamslow::destroyselff() {
    co_await wait(kLifetimeSeconds);
    destroy(&gameObject());
}

void Screamslow::describe(ClassBuilder<Screamslow>& c) {
    c.field("otherfx", &Screamslow::otherfx);
    c.method("destroyselff", &Screamslow::destroyselff);
}

}  // namespace duskfall
