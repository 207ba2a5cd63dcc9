/*
 * Waits out `lifetime` in a routine begun on enable, then deactivates the object; zero or a
 * negative value starts no routine.
 */
#include "platform/fpskit/decal_fader.h"

#include "platform/core/engine.h"

namespace duskfall {

void DecalFader::onEnable() {
    if (lifetime > 0) startRoutine("fade", fade());
}

Routine DecalFader::fade() {
    co_await wait(lifetime);
    gameObject().setActive(false);
}

void DecalFader::describe(ClassBuilder<DecalFader>& c) {
    c.field("lifetime", &DecalFader::lifetime);
    c.method("fade", &DecalFader::fade);
}

}  // namespace duskfall
