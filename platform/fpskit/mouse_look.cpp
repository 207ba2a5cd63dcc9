/*
 * Accumulates yaw and pitch from the look axis and writes them as the object's local rotation. The
 * angles are read from the transform once, in start(); after that the stored values are the
 * source, so a rotation set by other code is overwritten at the next look input.
 */
#include "platform/fpskit/mouse_look.h"

#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/input_mapper.h"
#include "platform/fpskit/kit_names.h"

namespace duskfall {

bool MouseLook::pointerReleased() const {
    return levelEnded || prefs().getInt(fpskit_keys::pauseMenu) != 0 || time().timeScale() <= 0;
}

InputMapper* MouseLook::mapper() const {
    if (inputMapper) return inputMapper.get();
    CameraRig* rig = CameraRig::find(engine());
    return rig ? rig->input() : nullptr;
}

void MouseLook::start() {
    const Vec3 e = transform().localEulerAngles();
    yaw_ = e.y;
    // Euler x grows downward and may arrive wrapped: 350 becomes pitch 10 (up), 20 becomes -20
    // (down).
    pitch_ = e.x > 180 ? 360 - e.x : -e.x;
}

void MouseLook::update() {
    if (pointerReleased()) return;
    InputMapper* input = mapper();
    if (!input) return;
    const Vec2 look = input->lookAxis();
    if (look.x == 0 && look.y == 0) return;
    const float dt = static_cast<float>(time().unscaledDeltaTime());
    yaw_ += look.x * sensitivity * dt;
    // Keeps yaw in 0 to 360 for either direction: 365 becomes 5, and -10 has floor -1, so it
    // becomes 350.
    if (yaw_ >= 360 || yaw_ < 0) yaw_ -= 360 * std::floor(yaw_ / 360);
    pitch_ = std::clamp(pitch_ + look.y * sensitivity * dt, minimumY, maximumY);
    // A positive rotation about x tilts the forward axis down, so pitch up is negative.
    transform().setLocalEulerAngles({-pitch_, yaw_, 0});
}

void MouseLook::describe(ClassBuilder<MouseLook>& c) {
    c.field("sensitivity", &MouseLook::sensitivity);
    c.field("minimumY", &MouseLook::minimumY);
    c.field("maximumY", &MouseLook::maximumY);
    c.field("dzAiming", &MouseLook::dzAiming);
    c.field("levelEnded", &MouseLook::levelEnded);
    c.field("inputMapper", &MouseLook::inputMapper);
    c.looksUp(CameraRig::lookup().into("inputMapper"));
}

}  // namespace duskfall
