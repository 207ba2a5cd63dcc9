/*
 * Exposes the zoom mode and reloading state by name through reflection.
 */
#include "platform/fpskit/iron_sights.h"

namespace duskfall {

void IronSights::describe(ClassBuilder<IronSights>& c) {
    c.field("zoomMode", &IronSights::zoomMode);
    c.field("reloading", &IronSights::reloading);
}

}  // namespace duskfall
