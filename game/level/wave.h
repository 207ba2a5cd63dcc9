#pragma once
// wave: the enemy-group filter. It sits on the root of one group of enemies in a level
// scene and, when it is created, switches the group off unless the player chose that
// enemy type for normal play (or survival forced it on). A group with neither flag is
// a zombie group. The three rules run independently and in order, so an object with
// both flags ends with the alien rule's result.

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace duskfall {

class wave : public Component {
public:
    /// A group of robots ("Robot" / "Robot1").
    bool robot = false;
    /// A group of aliens ("Alien" / "Alien1").
    bool alien = false;

    void awake() override;

    static void describe(ClassBuilder<wave>& c);
};

}  // namespace duskfall
