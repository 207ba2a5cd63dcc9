#pragma once
// Scoreheadshot: the headshot score pop-up, "HEADSHOT \n +N". It awards as `Score`.

#include <string>

#include "game/level/score.h"

namespace duskfall {

class Scoreheadshot : public Score {
public:
    static void describe(ClassBuilder<Scoreheadshot>& c);

protected:
    std::string popupText() const override;
};

}  // namespace duskfall
