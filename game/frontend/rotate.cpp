/*
 * Spins its object a little each frame, in proportion to the frame time.
 */
#include "game/frontend/rotate.h"

#include "platform/core/engine.h"

namespace duskfall {

namespace {

constexpr float degreesPerUnit = -55;

}  // namespace

void Rotate::update() {
    // With a rate of 1 and a frame of 0.02 s the step is −1.1 degrees.
    const float step = static_cast<float>(time().deltaTime()) * degreesPerUnit;
    Transform& t = transform();
    // Separate turns, because each one uses the axes left by the turn before; changing their order
    // changes the result.
    t.rotate({x * step, 0, 0});
    t.rotate({0, y * step, 0});
    t.rotate({0, 0, z * step});
}

void Rotate::describe(ClassBuilder<Rotate>& c) {
    c.field("x", &Rotate::x);
    c.field("y", &Rotate::y);
    c.field("z", &Rotate::z);
}

}  // namespace duskfall
