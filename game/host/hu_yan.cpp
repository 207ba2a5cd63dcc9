/*
 * Stops the game by setting the time scale to 0 and later restores the remembered scale, which
 * lives in the engine's process state and so is shared by HuYan objects.
 */
#include "game/host/hu_yan.h"

#include "platform/core/engine.h"

namespace duskfall {

HuYan::Saved& HuYan::saved(Engine& engine) { return engine.processState<Saved>(); }

void HuYan::pause() {
    Saved& s = saved(engine());
    if (!s.waiting) {
        s.cutTimeScale = static_cast<float>(time().timeScale());
        s.waiting = true;
    }
    // Outside the test, so a repeated pause forces 0 again even if something else changed the
    // scale meanwhile.
    time().setTimeScale(0);
}

void HuYan::开启护眼() {
    pause();
    if (transform().childCount() > 0) transform().child(0)->gameObject().setActive(true);
}

void HuYan::游戏暂停() { pause(); }

void HuYan::游戏继续() {
    Saved& s = saved(engine());
    if (!s.waiting) return;
    s.waiting = false;
    time().setTimeScale(s.cutTimeScale);
}

void HuYan::BackTimeScale() { 游戏继续(); }

void HuYan::describe(ClassBuilder<HuYan>& c) {
    c.method("开启护眼", &HuYan::开启护眼);
    c.method("游戏暂停", &HuYan::游戏暂停);
    c.method("游戏继续", &HuYan::游戏继续);
    c.method("BackTimeScale", &HuYan::BackTimeScale);
}

}  // namespace duskfall
