#pragma once
// ObjectPool: keeps spent objects of a level for reuse instead of destroying and
// copying them again (explosive barrels, rockets, bullet marks). Kinds are numbered:
// `templates[k]` is copied for kind k when nothing of that kind waits; kind 0 means
// "not pooled" and has no template.
//
// `recycle(object, kind)` puts an object aside: deactivated, under the pool's own
// transform, first in line for the next `spawn` of its kind. `spawn` activates it at
// the given pose (or copies the kind's template there).
//
// The pool enabled last is the level's pool (`FpsKit::objectPool`).

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"

namespace duskfall {

class ObjectPool : public Component {
public:
    /// Template of each kind; index 0 stays unused.
    std::vector<Ref<GameObject>> templates;

    /// Puts `object` aside for kind `kind` (> 0); kind 0 destroys it instead.
    void recycle(GameObject& object, int kind);
    /// An object of kind `kind` at the pose, active; nullptr for an unknown kind.
    GameObject* spawn(int kind, const Vec3& position, const Quat& rotation);
    /// Objects of that kind waiting for reuse.
    std::size_t waiting(int kind) const;

    void onEnable() override;

    static void describe(ClassBuilder<ObjectPool>& c);

private:
    std::vector<std::vector<Ref<GameObject>>> free_;
};

}  // namespace duskfall
