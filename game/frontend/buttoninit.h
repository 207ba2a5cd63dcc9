#pragma once
// buttoninit: the title screen's buttons. The play button (`playbutton`) runs the ad
// start-up's play step (adsinit.Menu1 on `initscript`, the object "init", found when
// created if the scene leaves it unset); without it the button does nothing. The
// close button of the no-connection notice (`closeinternet`) hides `closeobj`.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"

namespace duskfall {

class buttoninit : public Component {
public:
    /// The object carrying the ad start-up.
    Ref<GameObject> initscript;
    /// A notice panel.
    Ref<GameObject> closeobj;

    void playbutton();
    void closeinternet();

    void awake() override;

    static void describe(ClassBuilder<buttoninit>& c);
};

}  // namespace duskfall
