#pragma once
// HuYan (eye protection): pauses the game behind an eye-rest panel and gives the
// time scale back afterwards. Its operations are button bindings.
//
//   开启护眼   save the time scale, show the first child (the eye-rest panel), pause
//   游戏暂停   save the time scale, pause
//   游戏继续, BackTimeScale   put the saved time scale back
//
// The saved scale (`cutTimeScale`) is process-wide. A pause saves only when nothing
// saved is waiting to be put back, so a pause while already paused keeps the scale
// from before the first pause (it never saves the 0 of its own pause), and a resume
// puts the scale back once: a resume with nothing saved — before any pause, or a
// second resume — leaves the time scale as it is.

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace duskfall {

class HuYan : public Component {
public:
    struct Saved {
        float cutTimeScale = 1;
        bool waiting = false;  ///< saved by a pause and not yet put back
    };
    /// Process-wide saved time scale.
    static Saved& saved(Engine& engine);

    void 开启护眼();
    void 游戏暂停();
    void 游戏继续();
    void BackTimeScale();

    static void describe(ClassBuilder<HuYan>& c);

private:
    void pause();
};

}  // namespace duskfall
