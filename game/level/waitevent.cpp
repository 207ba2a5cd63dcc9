/*
 * Puts the level on hold when enabled and gives touch input back when disabled. onEnable() stores
 * handles to the two touch objects, and onDisable() switches the same two on again.
 */
#include "game/level/waitevent.h"

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/touch/touch_names.h"
#include "platform/ui/camera.h"

namespace duskfall {

namespace {

constexpr float waitingFarClip = 5;

}  // namespace

void waitevent::onEnable() {
    if (Camera* camera = Camera::main(engine())) camera->setFarClipPlane(waitingFarClip);
    if (auto* physics = engine().findModule<Physics>()) physics->setAutoSimulation(false);
    // Kept in fields because onDisable() needs them later. A failed lookup leaves a null handle,
    // which both methods skip.
    gamepadevent = find(touch_names::gamepadManager);
    eventsystem = find(touch_names::eventSystem);
    if (gamepadevent) gamepadevent->setActive(false);
    if (eventsystem) eventsystem->setActive(false);
}

void waitevent::onDisable() {
    if (gamepadevent) gamepadevent->setActive(true);
    if (eventsystem) eventsystem->setActive(true);
}

void waitevent::describe(ClassBuilder<waitevent>& c) {
    c.field("eventsystem", &waitevent::eventsystem);
    c.field("gamepadevent", &waitevent::gamepadevent);
    c.looksUp(Lookup::object(touch_names::gamepadManager));
    c.looksUp(Lookup::object(touch_names::eventSystem));
}

}  // namespace duskfall
