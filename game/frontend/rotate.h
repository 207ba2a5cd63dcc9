#pragma once
// Rotate: turns its object steadily, for decoration. Every frame, with dt the frame's
// scaled seconds, the object turns about its own right axis by x·dt·(−55) degrees,
// then about its own up axis by y·dt·(−55), then about its own forward axis by
// z·dt·(−55): a positive rate turns it the negative way round each axis, and it
// stands still while the time scale is 0.

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace duskfall {

class Rotate : public Component {
public:
    /// Rates about the own right, up and forward axes, in units of 55 degrees a second.
    float x = 0;
    float y = 0;
    float z = 0;

    void update() override;

    static void describe(ClassBuilder<Rotate>& c);
};

}  // namespace duskfall
