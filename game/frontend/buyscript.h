#pragma once
// buyscript: a mode-option button that sits away from the "Purchaser" object and
// forwards to its Purchaser: `BLOOD` opens the blood panel, `changeBlood` flips blood
// mode, `NORELOAD`, `ROCKET` and `MINIGUN` open their panels. "Purchaser" is looked up
// when created and again before each operation while unset; without it the operation
// does nothing. When created, with a "BLOOD" button in the scene, it has the purchaser
// show or hide the blood mode's "on" mark (Purchaser.checkblood).

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"

namespace duskfall {

class Purchaser;

class buyscript : public Component {
public:
    /// The object carrying the Purchaser ("Purchaser").
    Ref<GameObject> purchaserobj;
    /// The blood mode's option button ("BLOOD").
    Ref<GameObject> bloodobj;

    void BLOOD();
    void changeBlood();
    void NORELOAD();
    void ROCKET();
    void MINIGUN();

    void awake() override;

    static void describe(ClassBuilder<buyscript>& c);

private:
    Purchaser* purchaser();
};

}  // namespace duskfall
