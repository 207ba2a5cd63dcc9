#pragma once
// DragRigidbody: the draggable-object handler, on the player object. A use press
// while the camera looks at a loose rigid body (not kinematic, not tagged "Usable")
// within `reach` picks it up: the body turns kinematic and is carried `holdDistance`
// in front of the camera, and the player motor's `holdingObject` is set. The next use
// press drops it: the body is loose again, `holdingObject` clears and the motor's
// `dropTime` is stamped (NPCs do not hear gunfire for a moment after a drop).

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace duskfall {

class Rigidbody;

class DragRigidbody : public Component {
public:
    float reach = 2.5f;
    float holdDistance = 1.5f;
    Ref<Rigidbody> held;

    /// Picks a body up (drops what is held first).
    void grab(Rigidbody& body);
    /// Drops what is held; nothing when empty-handed.
    void drop();

    void update() override;
    void onDisable() override;

    static void describe(ClassBuilder<DragRigidbody>& c);

private:
    Rigidbody* bodyInReach() const;
    void carry();
};

}  // namespace duskfall
