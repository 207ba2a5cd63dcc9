/*
 * Moves its object to a randomly drawn entry of a fixed table of places, once, at start.
 */
#include "game/frontend/pageposition.h"

#include <array>

#include "platform/core/engine.h"

namespace duskfall {

namespace {

const std::array<Vec3, 3> places{Vec3{24.105f, 11.374f, 0}, Vec3{-12.56f, -15.94f, 0}, Vec3{7.49f, 1.97f, -12.75f}};
const Vec3 pageRotation{90, 270, 0};

}  // namespace

void pageposition::start() {
    // The upper bound is exclusive, so three places give 0, 1 or 2 and the index stays inside the
    // table.
    const int r = random().range(0, static_cast<int>(places.size()));
    transform().setPosition(places[static_cast<std::size_t>(r)]);
    transform().setEulerAngles(pageRotation);
}

void pageposition::describe(ClassBuilder<pageposition>&) {}

}  // namespace duskfall
