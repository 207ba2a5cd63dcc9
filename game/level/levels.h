#pragma once
// Levels: the lock covers of one level screen ("Levels", "Level2" ... "Level6").
//
// Cover k lies over level 10 x "Map" + k + 1. Every frame, on the screens of maps 0 to
// 5, cover 0 is hidden (a location's first level is always open) and cover k is
// hidden once "LevelUnlock" passes 10 x "Map" + k. Covers are only ever hidden, so a
// level unlocked while the screen is open uncovers at once and stays uncovered.

#include <array>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"

namespace duskfall {

class Levels : public Component {
public:
    /// The lock covers over the screen's ten level buttons, in level order.
    Ref<GameObject> Button00;
    Ref<GameObject> Button01;
    Ref<GameObject> Button02;
    Ref<GameObject> Button03;
    Ref<GameObject> Button04;
    Ref<GameObject> Button05;
    Ref<GameObject> Button06;
    Ref<GameObject> Button07;
    Ref<GameObject> Button08;
    Ref<GameObject> Button09;

    void update() override;

    static void describe(ClassBuilder<Levels>& c);

private:
    std::array<Ref<GameObject>*, 10> covers();
};

}  // namespace duskfall
