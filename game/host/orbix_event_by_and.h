#pragma once
// OrbixEventByAnd: scene actions (`ue`) the host releases. Each time it is enabled it
// has the manager ask the host again (OrbixEventByAndMgr); when the host's answer is
// "-1" the manager runs `ue` of every active OrbixEventByAnd.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/ui/persistent_call.h"

namespace duskfall {

class OrbixEventByAnd : public Component {
public:
    /// The actions to run when the host releases them (bound in the scene file like a
    /// button's onClick).
    std::vector<PersistentCall> ue;

    /// Runs `ue` now.
    void UEInveke();

    void onEnable() override;

    static void describe(ClassBuilder<OrbixEventByAnd>& c);
};

}  // namespace duskfall
