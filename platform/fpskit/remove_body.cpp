/*
 * Compares the clock with the moment of enabling each frame, so enabling it again restarts the
 * wait.
 */
#include "platform/fpskit/remove_body.h"

#include "platform/core/engine.h"

namespace duskfall {

void RemoveBody::onEnable() { enabledAt_ = time().time(); }

void RemoveBody::update() {
    if (time().time() >= enabledAt_ + bodyStayTime && !gameObject().isDestroying()) destroy(&gameObject());
}

void RemoveBody::describe(ClassBuilder<RemoveBody>& c) { c.field("bodyStayTime", &RemoveBody::bodyStayTime); }

}  // namespace duskfall
