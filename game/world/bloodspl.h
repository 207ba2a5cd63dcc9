#pragma once
// bloodspl: a reusable gore burst: pieces (rigid bodies) flung upward with a random
// spread, a sound, and one of five blood decals left on the ground.
//
// Layout: child 0 holds the five decal objects (its children 0..4); child 1 is the
// root of the pieces (every rigid body and transform of its subtree, child 1 included).
// The object carries the burst's audio source.
//
// It arms itself once when the level starts (2 s active, then it switches itself off)
// and bursts every time it is activated afterwards: whoever uses it moves it to the
// spot and restarts it (deactivate, activate). The decals are used in turn with one
// counter for the whole level, the player state's `decalblood`: each burst takes the
// next decal and leaves it lying where it fell; after the fifth all five come back.
// The pieces never collide with anything.

#include <array>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"
#include "platform/core/routine.h"

namespace duskfall {

class Rigidbody;

class bloodspl : public Component {
public:
    std::vector<Ref<Rigidbody>> bodies;
    std::vector<Ref<Transform>> bodiestransform;
    Ref<Transform> myTransform;
    /// The shared counter as this object left it after its last burst.
    int decalbloodprivate = 0;
    Ref<GameObject> decal0, decal1, decal2, decal3, decal4;
    Ref<GameObject> playerObj;
    /// Armed: activations burst.
    bool startyes = false;
    /// The pieces' collisions have been switched off.
    bool Initdecal = false;

    Routine delaystart();
    Routine ApplyTransform2();
    Routine offie();
    Routine ApplyDelayexplosion();
    Routine ApplyTransform();
    Routine ApplyForce();

    void start() override;
    void onEnable() override;

    static void describe(ClassBuilder<bloodspl>& c);

private:
    std::array<GameObject*, 5> decals() const;
    void collectPieces();
    void placeDecals();
    void nextDecal();
};

}  // namespace duskfall
