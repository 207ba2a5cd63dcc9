#pragma once
// pageposition: puts a page (a note to find) in one of three places. When it starts it
// draws r uniformly from 0 to 2 and moves the object to that world position,
// (24.105, 11.374, 0), (−12.56, −15.94, 0) or (7.49, 1.97, −12.75), with the world
// rotation (90, 270, 0) degrees whichever it drew.

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace duskfall {

class pageposition : public Component {
public:
    void start() override;

    static void describe(ClassBuilder<pageposition>& c);
};

}  // namespace duskfall
