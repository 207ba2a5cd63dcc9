/*
 * Keeps one list of waiting objects per kind, used as a stack: recycle() pushes at the back and
 * spawn() pops from there, falling back to a copy of the template. The lists hold references that
 * can go null, so an object destroyed while waiting is skipped rather than handed out.
 */
#include "platform/fpskit/object_pool.h"

#include "platform/core/engine.h"
#include "platform/fpskit/fps_kit.h"

namespace duskfall {

void ObjectPool::onEnable() { installFpsKit(engine()).setObjectPool(this); }

void ObjectPool::recycle(GameObject& object, int kind) {
    if (kind <= 0) {
        destroy(&object);
        return;
    }
    object.setActive(false);
    engine().reparent(object, &gameObject(), true);
    // Lists grow on demand: the first kind 3 object makes four lists, indices 0 to 3, with 0 left
    // empty.
    if (free_.size() <= static_cast<std::size_t>(kind)) free_.resize(static_cast<std::size_t>(kind) + 1);
    free_[static_cast<std::size_t>(kind)].push_back(&object);
}

GameObject* ObjectPool::spawn(int kind, const Vec3& position, const Quat& rotation) {
    if (kind <= 0) return nullptr;
    const auto k = static_cast<std::size_t>(kind);
    if (k < free_.size()) {
        auto& list = free_[k];
        while (!list.empty()) {
            GameObject* object = list.back().get();
            list.pop_back();
            // The dead entry is already popped, so the loop moves on to the next one.
            if (!object) continue;
            engine().reparent(*object, nullptr, true);
            object->transform().setPosition(position);
            object->transform().setRotation(rotation);
            // Activated only after the pose is set, so code that runs on activation sees the new
            // position.
            object->setActive(true);
            return object;
        }
    }
    if (k >= templates.size() || !templates[k]) return nullptr;
    return engine().instantiate(*templates[k], position, rotation);
}

std::size_t ObjectPool::waiting(int kind) const {
    if (kind <= 0 || static_cast<std::size_t>(kind) >= free_.size()) return 0;
    std::size_t n = 0;
    // Dead references stay in the list until spawn() pops them, so its size could overstate the
    // count.
    for (const Ref<GameObject>& o : free_[static_cast<std::size_t>(kind)])
        if (o) ++n;
    return n;
}

void ObjectPool::describe(ClassBuilder<ObjectPool>& c) { c.field("templates", &ObjectPool::templates); }

}  // namespace duskfall
