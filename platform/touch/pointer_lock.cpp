/*
 * Hands out the one PointerLock kept in the engine's process state.
 */
#include "platform/touch/pointer_lock.h"

#include "platform/core/engine.h"

namespace duskfall {

PointerLock& pointerLock(Engine& engine) { return engine.processState<PointerLock>(); }

}  // namespace duskfall
