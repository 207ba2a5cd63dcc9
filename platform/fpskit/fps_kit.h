#pragma once
// FpsKit: the shooter kit's engine module. It gives the game one place where the kit
// hooks into the frame and keeps the little state that is per engine rather than per
// component:
//
//  - Input latching. Once a frame, just before the components' update, every enabled
//    InputMapper of the loaded scenes latches what its drivers set (`latch`), so all
//    readers of a frame see the same presses whatever their update order.
//  - The current progress bar. The impact handler fills "the bar enabled last" when a
//    shot hits an object tagged "kid" or "Slender"; the game's bar registers itself
//    here when it is enabled (`setProgressBar`). A destroyed bar reads as none.
//  - The current object pool: the level's ObjectPool registers itself when enabled
//    (`setObjectPool`); explosive props hand their spent objects to it.
//
// Install it once per engine with `installFpsKit(engine)`; a second call returns the
// module already installed. Kit components that need it call `installFpsKit` too, so
// a test or a tool that forgets it still gets latched input.

#include "platform/core/engine_module.h"
#include "platform/core/object.h"

namespace duskfall {

class Component;
class Engine;
class ObjectPool;
class ProgressBarReceiver;

class FpsKit : public EngineModule {
public:
    explicit FpsKit(Engine& engine) : engine_(engine) {}

    /// Latches every enabled input mapper of the loaded scenes.
    void beforeUpdate() override;

    /// The bar the impact handler fills; `bar` must implement ProgressBarReceiver
    /// (others are ignored). nullptr clears it.
    void setProgressBar(Component* bar);
    ProgressBarReceiver* progressBar() const;

    /// The object pool enabled last; nullptr clears it. A destroyed pool reads as none.
    void setObjectPool(ObjectPool* pool);
    ObjectPool* objectPool() const;

    Engine& engine() const { return engine_; }

private:
    Engine& engine_;
    Ref<Component> progressBar_;
    Ref<Component> objectPool_;
};

/// The kit's module of `engine`, added on the first call.
FpsKit& installFpsKit(Engine& engine);

}  // namespace duskfall
