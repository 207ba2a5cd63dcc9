#include "platform/fpskit/timed_destroyer.h"

#include "platform/core/engine.h"

namespace duskfall {

// In start rather than when enabled: code that adds the component sets `destroyTime`
// after the component woke up, and a start runs only once.
void TimedDestroyer::start() { destroy(&gameObject(), destroyTime); }

void TimedDestroyer::describe(ClassBuilder<TimedDestroyer>& c) { c.field("destroyTime", &TimedDestroyer::destroyTime); }

}  // namespace duskfall
