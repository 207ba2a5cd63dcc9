/*
 * Registers the canvas's draw order under the field name "sortingOrder".
 */
#include "platform/ui/canvas.h"

#include "platform/core/reflection.h"

namespace duskfall {

void Canvas::describe(ClassBuilder<Canvas>& c) { c.field("sortingOrder", &Canvas::sortingOrder_); }

}  // namespace duskfall
