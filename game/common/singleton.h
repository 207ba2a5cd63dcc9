#pragma once
// The singleton finder: one component of a class for a whole engine (what a phone
// build calls "process-wide").
//
//   ADSS& ads = findOrCreateSingleton<ADSS>(engine);
//
// returns the first active component of that class among the loaded objects (any
// loaded scene, those kept across loads included); when there is none, it makes an
// object named exactly after the class, adds the component (which wakes up at once)
// and keeps the object across scene loads. The found component is remembered per
// engine, so later calls walk no scene until it is destroyed. `T::kClassName` is the
// class's registered name.

#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace duskfall {

namespace detail {
template <class T>
struct SingletonSlot {
    Ref<T> instance;
};
}  // namespace detail

template <class T>
T& findOrCreateSingleton(Engine& engine) {
    auto& slot = engine.processState<detail::SingletonSlot<T>>();
    if (slot.instance && !slot.instance->isDestroying()) return *slot.instance;
    T* found = engine.findFirst<T>();
    if (!found) {
        // Made straight in the kept scene: no scene load ever takes it away.
        GameObject* object = engine.createObjectIn(engine.keptScene(), std::string(T::kClassName), nullptr);
        found = object->addComponent<T>();
    }
    slot.instance = found;
    return *found;
}

}  // namespace duskfall
