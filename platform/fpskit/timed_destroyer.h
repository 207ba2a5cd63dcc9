#pragma once
// TimedDestroyer: removes its object `destroyTime` seconds of scaled time after the
// component started, i.e. from the object's first active frame (shattered pieces,
// spent effects, dropped shells).

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace duskfall {

class TimedDestroyer : public Component {
public:
    float destroyTime = 5;

    void start() override;

    static void describe(ClassBuilder<TimedDestroyer>& c);
};

}  // namespace duskfall
