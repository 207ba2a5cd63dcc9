/*
 * Gathers keyboard and mouse events between frames and turns them into input mapper calls. The
 * event methods only record: what is down, what went down, summed motion and wheel steps, the last
 * weapon picked. `applyTo` walks the binding table, compares the result with what it wrote last
 * time, sends the differences and clears the per-frame parts. That remembered state describes one
 * mapper.
 */
#include "platform/window/desktop_input.h"

#include <algorithm>

namespace duskfall {

namespace {

using K = KeyBinding::Kind;

// These makers fill the fields their kind does not use; the Fire in a weapon or move row is
// filler, as the loops below test the kind first.
constexpr KeyBinding button(Key k, InputButton b) { return {k, K::Button, b, -1, {0, 0}}; }
constexpr KeyBinding weapon(Key k, int n) { return {k, K::Weapon, InputButton::Fire, n, {0, 0}}; }
constexpr KeyBinding move(Key k, float x, float y) { return {k, K::Move, InputButton::Fire, -1, {x, y}}; }

constexpr std::array<KeyBinding, 22> kBindings = {{
    move(Key::W, 0, 1),
    move(Key::S, 0, -1),
    move(Key::A, -1, 0),
    move(Key::D, 1, 0),
    button(Key::R, InputButton::Reload),
    button(Key::E, InputButton::Use),
    button(Key::C, InputButton::Crouch),
    button(Key::G, InputButton::Grenade),
    button(Key::B, InputButton::BulletTime),
    button(Key::Space, InputButton::Jump),
    button(Key::Shift, InputButton::Sprint),
    button(Key::Escape, InputButton::Pause),
    button(Key::Tab, InputButton::Menu),
    weapon(Key::Digit1, 1),
    weapon(Key::Digit2, 2),
    weapon(Key::Digit3, 3),
    weapon(Key::Digit4, 4),
    weapon(Key::Digit5, 5),
    weapon(Key::Digit6, 6),
    weapon(Key::Digit7, 7),
    weapon(Key::Digit8, 8),
    weapon(Key::Digit9, 9),
}};
static_assert(kBindings.size() == static_cast<std::size_t>(Key::Count), "one binding per key");

std::size_t index(Key k) { return static_cast<std::size_t>(k); }

}  // namespace

std::span<const KeyBinding> keyBindings() { return kBindings; }

void DesktopInput::keyDown(Key key) {
    if (key == Key::Count) return;
    // Only the change from up to down acts, so a repeated call for a held key does not pick the
    // weapon again. Of two digits pressed within a frame the later wins.
    if (!keys_[index(key)])
        for (const KeyBinding& b : kBindings) {
            if (b.key != key) continue;
            if (b.kind == K::Weapon) weapon_ = b.weapon;
            if (b.kind == K::Button) pressed_[static_cast<std::size_t>(b.button)] = true;
        }
    keys_[index(key)] = true;
}

void DesktopInput::keyUp(Key key) {
    if (key != Key::Count) keys_[index(key)] = false;
}

void DesktopInput::mouseDown(MouseButton b) {
    mouse_[static_cast<std::size_t>(b)] = true;
    pressed_[static_cast<std::size_t>(b == MouseButton::Left ? InputButton::Fire : InputButton::Zoom)] = true;
}
void DesktopInput::mouseUp(MouseButton b) { mouse_[static_cast<std::size_t>(b)] = false; }

void DesktopInput::mouseMoved(float dx, float dy) { mouseDelta_ += Vec2{dx, dy}; }

void DesktopInput::wheel(int steps) { wheel_ += steps; }

// The written_ fields are left alone on purpose: the next `applyTo` sees them differ from the
// cleared state and releases the buttons and the move axis in the mapper.
void DesktopInput::releaseAll() {
    keys_.fill(false);
    mouse_.fill(false);
    pressed_.fill(false);
    mouseDelta_ = {0, 0};
    wheel_ = 0;
    weapon_ = -1;
}

void DesktopInput::applyTo(InputMapper& mapper, float lookSpeed, double stepSeconds) {
    // Buttons: held while any key or mouse button bound to them is down.
    std::array<bool, kButtons> held{};
    // W with D sums to (1, 1) and is scaled below to about (0.71, 0.71). W with S cancels to (0,
    // 0), which the length test keeps away from normalize.
    Vec2 moveAxis{0, 0};
    for (const KeyBinding& b : kBindings) {
        if (!keys_[index(b.key)]) continue;
        if (b.kind == K::Button) held[static_cast<std::size_t>(b.button)] = true;
        else if (b.kind == K::Move) moveAxis += b.move;
    }
    if (mouse_[static_cast<std::size_t>(MouseButton::Left)]) held[static_cast<std::size_t>(InputButton::Fire)] = true;
    if (mouse_[static_cast<std::size_t>(MouseButton::Right)]) held[static_cast<std::size_t>(InputButton::Zoom)] = true;
    for (std::size_t i = 0; i < kButtons; ++i) {
        // Down and up again since the last frame: still one frame's press.
        if (pressed_[i] && !held[i] && !written_[i]) mapper.tap(static_cast<InputButton>(i));
        pressed_[i] = false;
        if (held[i] == written_[i]) continue;
        mapper.setButton(static_cast<InputButton>(i), held[i]);
        written_[i] = held[i];
    }

    // Diagonals walk no faster than straight lines.
    if (glm::length(moveAxis) > 1) moveAxis = glm::normalize(moveAxis);
    if (moveAxis != writtenMove_) {
        mapper.setMoveAxis(moveAxis);
        writtenMove_ = moveAxis;
    }

    // The axis that turns the view by the motion's degrees within one simulated frame.
    const float perAxis =
        lookSpeed > 0 && stepSeconds > 0 ? degreesPerPixel / (lookSpeed * static_cast<float>(stepSeconds)) : 0;
    // At 0.15 degrees a pixel, 180 degrees a second and a 0.02 s step, perAxis is about 0.042: 10
    // pixels give 0.42, which is 1.5 degrees, and 24 pixels reach the clamp. Window y points down,
    // hence the minus.
    const Vec2 look{std::clamp(mouseDelta_.x * perAxis, -1.0f, 1.0f),
                    std::clamp(-mouseDelta_.y * perAxis, -1.0f, 1.0f)};
    mouseDelta_ = {0, 0};
    const bool moving = look.x != 0 || look.y != 0;
    // One zero is written after the motion ends, to stop the turn; after that the axis is left to
    // other writers.
    if (moving || lookWritten_) mapper.setLookAxis(look);
    lookWritten_ = moving;

    for (; wheel_ > 0; --wheel_) mapper.tap(InputButton::NextWeapon);
    for (; wheel_ < 0; ++wheel_) mapper.tap(InputButton::PreviousWeapon);
    if (weapon_ >= 0) mapper.selectWeapon(weapon_);
    weapon_ = -1;
}

}  // namespace duskfall
