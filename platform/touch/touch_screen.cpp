/*
 * Fetches the finger counter held by the given engine.
 */
#include "platform/touch/touch_screen.h"

#include "platform/core/engine.h"

namespace duskfall {

TouchScreen& touchScreen(Engine& engine) { return engine.processState<TouchScreen>(); }

}  // namespace duskfall
