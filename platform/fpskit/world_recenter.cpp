/*
 * Shifts the scene's roots together, so their relative places survive.
 */
#include "platform/fpskit/world_recenter.h"

#include "platform/core/engine.h"

namespace duskfall {

void WorldRecenter::lateUpdate() {
    if (threshold <= 0) return;
    const Vec3 p = transform().position();
    // With threshold 1000, a player at (600, 2, 800) is exactly 1000 away: roots move by (-600, 0,
    // -800), heights unchanged.
    const Vec3 ground{p.x, 0, p.z};
    if (glm::length(ground) < threshold) return;
    Scene* scene = gameObject().scene();
    if (!scene) return;
    for (GameObject* root : std::vector<GameObject*>(scene->roots))
        root->transform().setPosition(root->transform().position() - ground);
    ++recenterCount;
}

void WorldRecenter::describe(ClassBuilder<WorldRecenter>& c) { c.field("threshold", &WorldRecenter::threshold); }

}  // namespace duskfall
