/*
 * Latches input ahead of the components' update and remembers the engine's current progress bar
 * and object pool. Installation looks for an existing module first, so repeated calls share one
 * state.
 */
#include "platform/fpskit/fps_kit.h"

#include <memory>

#include "platform/core/engine.h"
#include "platform/fpskit/hit_receivers.h"
#include "platform/fpskit/input_mapper.h"
#include "platform/fpskit/object_pool.h"

namespace duskfall {

void FpsKit::beforeUpdate() {
    // The engine keeps the list until objects come, go or switch.
    for (InputMapper* mapper : engine_.cachedAll<InputMapper>())
        if (mapper->isActiveAndEnabled()) mapper->latch();
}

// The cast only tests for the interface; a component without it clears the current bar.
void FpsKit::setProgressBar(Component* bar) { progressBar_ = dynamic_cast<ProgressBarReceiver*>(bar) ? bar : nullptr; }

ProgressBarReceiver* FpsKit::progressBar() const { return dynamic_cast<ProgressBarReceiver*>(progressBar_.get()); }

void FpsKit::setObjectPool(ObjectPool* pool) { objectPool_ = pool; }

// The static cast holds because setObjectPool is the only writer of this reference.
ObjectPool* FpsKit::objectPool() const { return static_cast<ObjectPool*>(objectPool_.get()); }

FpsKit& installFpsKit(Engine& engine) {
    if (FpsKit* kit = engine.findModule<FpsKit>()) return *kit;
    auto kit = std::make_unique<FpsKit>(engine);
    // Taken before the move, which leaves `kit` null.
    FpsKit& ref = *kit;
    engine.addModule(std::move(kit));
    return ref;
}

}  // namespace duskfall
