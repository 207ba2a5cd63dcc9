#pragma once
// Maps: the map screen's marks for the four enemy-group toggles. Every frame it lowers
// a "LevelUnlock" above 60 to 61, then for "Easy" (zombies), "Robot", "Morva" and
// "Alien" in that order shows the group's "on" mark and hides its "off" mark when the
// key is exactly 1, and the other way round for any other value. The toggles
// themselves are the menu's (Menu.EasyMode ...).

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"

namespace duskfall {

class Maps : public Component {
public:
    /// Not used by the component.
    Ref<GameObject> UnlockNonstopmode;
    /// "On" and "off" marks: zombies, robots, Morva, aliens.
    Ref<GameObject> Easycheck;
    Ref<GameObject> Easycheck2;
    Ref<GameObject> Easyrobotcheck;
    Ref<GameObject> Easyrobotcheck2;
    Ref<GameObject> Easymorvacheck;
    Ref<GameObject> Easymorvacheck2;
    Ref<GameObject> Easyaliencheck;
    Ref<GameObject> Easyaliencheck2;

    void update() override;

    static void describe(ClassBuilder<Maps>& c);
};

}  // namespace duskfall
