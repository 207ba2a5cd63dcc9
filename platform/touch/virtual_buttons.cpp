#include "platform/touch/virtual_buttons.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace duskfall {

VirtualButtons& VirtualButtons::of(Engine& engine) {
    VirtualButtons& buttons = engine.processState<VirtualButtons>();
    buttons.time_ = &engine.time();
    return buttons;
}

std::uint64_t VirtualButtons::readingFrame() const {
    if (!time_) return never;
    if (time_->inFrame()) return time_->frameCount();
    return time_->frameCount() == 0 ? never : time_->frameCount() - 1;
}

const VirtualButtons::Button* VirtualButtons::find(std::string_view name) const {
    const auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : &it->second;
}

bool VirtualButtons::held(std::string_view name) const {
    const Button* b = find(name);
    const std::uint64_t r = readingFrame();
    if (!b || b->downFrame == never || r == never || b->downFrame > r) return false;
    // Down since a press already read, unless a later release has been read too.
    return b->upFrame == never || b->upFrame < b->downFrame || b->upFrame > r;
}

bool VirtualButtons::pressed(std::string_view name) const {
    const Button* b = find(name);
    return b && b->downFrame != never && b->downFrame == readingFrame();
}

bool VirtualButtons::released(std::string_view name) const {
    const Button* b = find(name);
    return b && b->upFrame != never && b->upFrame == readingFrame();
}

void VirtualButtons::setButton(std::string_view name, bool down) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) it = buttons_.emplace(std::string(name), Button{}).first;
    Button& b = it->second;
    if (down == b.down) return;
    b.down = down;
    const std::uint64_t next = time_ ? time_->nextFrameNumber() : 0;
    if (down) {
        b.downFrame = next;
        // Down again before a pending release was read: that release never happens.
        if (b.upFrame != never && b.upFrame >= next) b.upFrame = never;
    } else {
        // A press is read for at least one frame before its release is.
        b.upFrame = std::max(next, b.downFrame + 1);
    }
}

void VirtualButtons::tap(std::string_view name) {
    setButton(name, true);
    setButton(name, false);
}

}  // namespace duskfall
