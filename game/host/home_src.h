#pragma once
// homeSrc: the play button of the publisher's home screen. `开始游戏` reads "Level",
// adds 1 and loads the scene named by that number in decimal ("Level" = 2 loads "3").

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace duskfall {

class homeSrc : public Component {
public:
    void 开始游戏();

    static void describe(ClassBuilder<homeSrc>& c);
};

}  // namespace duskfall
