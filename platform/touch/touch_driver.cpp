/*
 * Plays the part of fingers for scripts: a name is resolved to a kit input, a touch button, a
 * stick, a scroll view or a UI button, and then pressed, tapped, deflected or dragged. Presses and
 * sticks that stay down are recorded in held_, swipes in drags_, and tick must run regularly to
 * move the swipes and let go of timed holds. Entries refer to scene objects that can vanish or be
 * released by others, so the methods that change held_ by name first purge stale ones. Starting an
 * action is subject to the input gate, letting go is not.
 */
#include "platform/touch/touch_driver.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

#include "platform/core/engine.h"
#include "platform/touch/touch_button.h"
#include "platform/touch/touch_control_panel.h"
#include "platform/touch/touch_input_gate.h"
#include "platform/touch/touch_screen.h"
#include "platform/touch/virtual_joystick.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_rect.h"

namespace duskfall {

namespace {

// "Bullet-Time" -> "bullettime": how script writers spell an input, whatever the case.
std::string squeezed(std::string_view name) {
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    std::string out;
    for (char ch : name)
        if (ch != '-' && ch != '_' && ch != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

bool isPath(std::string_view name) { return name.find('/') != std::string_view::npos; }

}  // namespace

std::string_view driveResultText(DriveResult result) {
    switch (result) {
        case DriveResult::Done: return "done";
        case DriveResult::NotFound: return "not found";
        case DriveResult::Hidden: return "hidden";
        case DriveResult::Blocked: return "input blocked";
        case DriveResult::Refused: return "refused";
    }
    // Reached for a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new result is not handled.
    return "refused";
}

// A name containing a slash is never an input, so "Canvas/Fire" addresses an object while "Fire"
// means the kit input.
std::optional<InputButton> TouchDriver::inputFromName(std::string_view name) {
    if (name.empty() || isPath(name)) return std::nullopt;
    const std::string wanted = squeezed(name);
    for (int i = 0; i < static_cast<int>(InputButton::Count); ++i) {
        const auto b = static_cast<InputButton>(i);
        if (squeezed(TouchButton::buttonName(b)) == wanted) return b;
    }
    return std::nullopt;
}

// The panel's choice comes first, so the driver and the on-screen controls write to the same
// mapper.
InputMapper* TouchDriver::mapper() const {
    if (auto* panel = engine_.cachedFirst<TouchControlPanel>())
        if (InputMapper* m = panel->mapper()) return m;
    return engine_.cachedFirst<InputMapper>();
}

// A shown object wins over a hidden one of the same name; a hidden one is still found
// so the result can say "hidden" rather than "not found".
GameObject* TouchDriver::object(std::string_view name) const {
    if (GameObject* shown = engine_.find(name)) return shown;
    return engine_.findIncludingInactive(name);
}

// Objects are looked up by name first. A bare name that matches none is then compared with the
// virtualButton of the touch buttons, exactly and case-sensitively, unlike kit inputs. A shown
// match is returned at once; the first hidden one is kept as a fallback.
GameObject* TouchDriver::control(std::string_view name) const {
    if (GameObject* o = object(name)) return o;
    if (isPath(name)) return nullptr;
    TouchButton* hidden = nullptr;
    for (TouchButton* b : engine_.cachedAll<TouchButton>(true)) {
        if (!b->isVirtualButton() || b->virtualButton != name) continue;
        if (b->gameObject().activeInHierarchy()) return &b->gameObject();
        if (!hidden) hidden = b;
    }
    return hidden ? &hidden->gameObject() : nullptr;
}

// --- Pressing -------------------------------------------------------------------------

DriveResult TouchDriver::press(std::string_view name) { return pressAndRemember(name, std::nullopt); }

// Negative durations count as 0, which still holds the button through one frame because of the
// pressFrame test in tick.
DriveResult TouchDriver::hold(std::string_view name, double seconds) {
    return pressAndRemember(name, engine_.time().unscaledTime() + std::max(0.0, seconds));
}

// Shared by press, which has no deadline, and hold. The name is resolved before the gate is
// checked, so a missing or hidden target is reported as such even while input is blocked.
DriveResult TouchDriver::pressAndRemember(std::string_view name, std::optional<double> releaseAt) {
    forgetVanished();
    Held held;
    held.releaseAt = releaseAt;
    // The first frame that can see the press; tick will not let go before a later one.
    held.pressFrame = engine_.time().nextFrameNumber();
    const DriveResult found = resolve(name, held);
    if (found != DriveResult::Done) return found;
    if (TouchInputGate::inputBlocked(engine_)) return DriveResult::Blocked;
    // Pressing something already held just replaces its deadline: a plain press after a hold makes
    // it last until released, and a new hold restarts the time.
    if (Held* already = heldEntry(name)) {
        already->releaseAt = releaseAt;
        return DriveResult::Done;
    }
    if (held.kind == Held::Kind::Input) {
        held.mapper->setButton(held.input, true);
    } else if (!held.button->press() && !held.button->held()) {
        // (A button a finger already holds stays held; the driver takes it over.)
        return DriveResult::Refused;
    }
    held_.push_back(std::move(held));
    return DriveResult::Done;
}

// What `name` presses: a kit input of the mapper, or a shown touch button.
DriveResult TouchDriver::resolve(std::string_view name, Held& held) const {
    // Kit inputs take precedence, so an object named "Fire" is reachable here by its path alone.
    // Nothing is pressed yet; the caller does that with the filled entry.
    if (auto input = inputFromName(name)) {
        InputMapper* m = mapper();
        if (!m) return DriveResult::NotFound;
        held.kind = Held::Kind::Input;
        held.mapper = m;
        held.input = *input;
        return DriveResult::Done;
    }
    GameObject* o = control(name);
    auto* button = o ? o->getComponent<TouchButton>() : nullptr;
    if (!button) return DriveResult::NotFound;
    if (!o->activeInHierarchy()) return DriveResult::Hidden;
    held.kind = Held::Kind::Button;
    held.button = button;
    return DriveResult::Done;
}

// Leaves no entry in held_, so tick has nothing to release. An object without a TouchButton is
// passed on to click, which lets scripts tap ordinary UI buttons by name as well.
DriveResult TouchDriver::tap(std::string_view name) {
    if (auto input = inputFromName(name)) {
        InputMapper* m = mapper();
        if (!m) return DriveResult::NotFound;
        if (TouchInputGate::inputBlocked(engine_)) return DriveResult::Blocked;
        m->tap(*input);
        return DriveResult::Done;
    }
    GameObject* o = control(name);
    if (!o) return DriveResult::NotFound;
    auto* button = o->getComponent<TouchButton>();
    if (!button) return click(name);
    if (!o->activeInHierarchy()) return DriveResult::Hidden;
    if (TouchInputGate::inputBlocked(engine_)) return DriveResult::Blocked;
    return button->tap() ? DriveResult::Done : DriveResult::Refused;
}

DriveResult TouchDriver::click(std::string_view path) {
    GameObject* o = object(path);
    Button* button = o ? o->getComponent<Button>() : nullptr;
    if (!button) return DriveResult::NotFound;
    if (!o->activeInHierarchy()) return DriveResult::Hidden;
    // The UI event system is one of the gates: while it is off no button clicks.
    if (TouchInputGate::inputBlocked(engine_)) return DriveResult::Blocked;
    return button->click() ? DriveResult::Done : DriveResult::Refused;
}

// Deflects a stick and keeps it there until it is centred or released; calling again moves the
// same finger. Deflections longer than 1 are cut to 1 while keeping their direction.
DriveResult TouchDriver::stick(std::string_view name, const Vec2& deflection) {
    forgetVanished();
    GameObject* o = object(name);
    auto* joystick = o ? o->getComponent<VirtualJoystick>() : nullptr;
    if (!joystick) return DriveResult::NotFound;
    const float amount = std::min(1.0f, glm::length(deflection));
    // Zero deflection means letting go, and is handled before the hidden and blocked checks so
    // that it works in both states. It also keeps the division by the length below away from zero.
    if (!(amount > 0)) {
        if (Held* h = heldEntry(name)) {
            letGo(*h);
            drop(*h);
        } else {
            joystick->release();
        }
        return DriveResult::Done;
    }
    if (!o->activeInHierarchy()) return DriveResult::Hidden;
    if (TouchInputGate::inputBlocked(engine_)) return DriveResult::Blocked;
    // Without a positive radius the drag distance would be zero or reversed.
    if (!(joystick->radius > 0)) return DriveResult::Refused;
    if (!joystick->held() && !joystick->press({0, 0})) return DriveResult::Refused;
    // Invert the stick's dead-zone rescaling so the axis reads `deflection` exactly.
    const float deadZone = std::clamp(joystick->deadZone, 0.0f, 0.99f);
    // With a dead zone of 0.2 and a deflection of 0.5, reach is 0.2 + 0.5 * 0.8 = 0.6; on a stick
    // of radius 100 the finger then lies 60 from the origin. The clamp to 0.99 leaves some travel
    // beyond the dead zone.
    const float reach = deadZone + amount * (1 - deadZone);
    joystick->drag(joystick->origin() + deflection / glm::length(deflection) * reach * joystick->radius);
    // A stick that was already held by someone else gets an entry too, so releaseAll and a block
    // let go of it.
    if (!heldEntry(name)) {
        Held held;
        held.kind = Held::Kind::Joystick;
        held.joystick = joystick;
        held.pressFrame = engine_.time().nextFrameNumber();
        held_.push_back(std::move(held));
    }
    return DriveResult::Done;
}

DriveResult TouchDriver::selectWeapon(int weaponNumber) {
    InputMapper* m = mapper();
    if (!m) return DriveResult::NotFound;
    if (TouchInputGate::inputBlocked(engine_)) return DriveResult::Blocked;
    m->selectWeapon(weaponNumber);
    return DriveResult::Done;
}

// The axis stays as set: no entry is made in held_, so releaseAll does not centre it and the
// caller has to send zero.
DriveResult TouchDriver::setMoveAxis(const Vec2& axis) {
    InputMapper* m = mapper();
    if (!m) return DriveResult::NotFound;
    // Centring is always allowed: it is letting go.
    if ((axis.x != 0 || axis.y != 0) && TouchInputGate::inputBlocked(engine_)) return DriveResult::Blocked;
    m->setMoveAxis(axis);
    return DriveResult::Done;
}

DriveResult TouchDriver::setLookAxis(const Vec2& axis) {
    InputMapper* m = mapper();
    if (!m) return DriveResult::NotFound;
    if ((axis.x != 0 || axis.y != 0) && TouchInputGate::inputBlocked(engine_)) return DriveResult::Blocked;
    m->setLookAxis(axis);
    return DriveResult::Done;
}

// Registers the swipe and puts the finger down; the view does not move until moveDrags runs from
// tick. Time is unscaled, so swipes go on in menus that stop the game's time.
DriveResult TouchDriver::drag(std::string_view name, const Vec2& delta, double seconds) {
    GameObject* o = object(name);
    auto* view = o ? o->getComponent<ScrollRect>() : nullptr;
    if (!view) return DriveResult::NotFound;
    if (!o->activeInHierarchy()) return DriveResult::Hidden;
    if (TouchInputGate::inputBlocked(engine_)) return DriveResult::Blocked;
    if (!view->isActiveAndEnabled()) return DriveResult::Refused;
    Drag d;
    d.view = view;
    d.delta = delta;
    d.start = engine_.time().unscaledTime();
    d.seconds = std::max(0.0, seconds);
    // A view has at most one entry, so its finger is counted once. Replacing the entry also resets
    // the distance moved, and the new delta is measured from where the view is now.
    for (Drag& under : drags_)
        if (under.view.get() == view) {
            under = d;  // the same finger, going on with the new swipe
            return DriveResult::Done;
        }
    touchScreen(engine_).touchDown();
    drags_.push_back(d);
    return DriveResult::Done;
}

void TouchDriver::moveDrags() {
    const Time& t = engine_.time();
    for (Drag& d : drags_) {
        if (!d.view || d.finished) continue;
        const double elapsed = t.unscaledTime() - d.start;
        // A swipe of zero seconds covers its whole distance on the first tick, which also avoids
        // dividing by zero.
        const double share = d.seconds > 0 ? std::clamp(elapsed / d.seconds, 0.0, 1.0) : 1.0;
        const Vec2 target = d.delta * static_cast<float>(share);
        if (target != d.moved) d.view->drag(target - d.moved);
        d.moved = target;
        if (share >= 1) {
            d.finished = true;
            // If the next frame is number 21, the finger stays down until a tick finds the frame
            // count at 22 or more.
            d.lastMoveFrame = t.nextFrameNumber();
        }
    }
    // A finger lifts once a frame has seen its last move, or with its view.
    std::erase_if(drags_, [&](const Drag& d) {
        // The touchUp here answers the touchDown made in drag, and must happen once per erased
        // entry, even when the view was destroyed.
        const bool done = !d.view || (d.finished && t.frameCount() > d.lastMoveFrame);
        if (done) touchScreen(engine_).touchUp();
        return done;
    });
}

// Lifts one finger per entry, including finished swipes still waiting for their last frame.
void TouchDriver::liftDrags() {
    for (std::size_t i = 0; i < drags_.size(); ++i) touchScreen(engine_).touchUp();
    drags_.clear();
}

// --- Letting go -----------------------------------------------------------------------

DriveResult TouchDriver::release(std::string_view name) {
    forgetVanished();
    if (Held* h = heldEntry(name)) {
        letGo(*h);
        drop(*h);
        return DriveResult::Done;
    }
    if (auto input = inputFromName(name)) {
        InputMapper* m = mapper();
        if (!m) return DriveResult::NotFound;
        m->setButton(*input, false);
        return DriveResult::Done;
    }
    GameObject* o = control(name);
    if (auto* button = o ? o->getComponent<TouchButton>() : nullptr) {
        button->release();
        return DriveResult::Done;
    }
    if (auto* joystick = o ? o->getComponent<VirtualJoystick>() : nullptr) {
        joystick->release();
        return DriveResult::Done;
    }
    return DriveResult::NotFound;
}

// Stale entries go first, then a block is handled, and after that swipes move and expired holds
// end. While input is blocked no swipe advances, because releaseAll has dropped them.
void TouchDriver::tick() {
    forgetVanished();
    // A block lifts every finger (TouchInputGate); the driver's keys go up with them,
    // so nothing held across the block comes back when it lifts.
    if (TouchInputGate::inputBlocked(engine_)) {
        releaseAll();
        return;
    }
    moveDrags();
    const Time& t = engine_.time();
    auto due = [&](const Held& h) {
        // Both conditions must hold: the deadline has passed, with a small tolerance for rounding
        // in the added times, and a frame has seen the press. A hold of 0 s made when frame 10 is
        // next is thus released in frame 11 at the earliest. Entries without a deadline are never
        // due.
        return h.releaseAt && t.unscaledTime() + 1e-9 >= *h.releaseAt && t.frameCount() > h.pressFrame;
    };
    // Letting go comes before erasing, since erasing an entry merely forgets it and would leave
    // the button down.
    for (Held& h : held_)
        if (due(h)) letGo(h);
    std::erase_if(held_, due);
}

void TouchDriver::releaseAll() {
    for (Held& h : held_) letGo(h);
    held_.clear();
    liftDrags();
}

bool TouchDriver::holding(std::string_view name) const {
    const auto i = indexOf(name);
    return i && stillHeld(held_[*i]);
}

// A kit input counts as held for as long as its mapper exists, whatever state the mapper's button
// is in. Buttons and sticks are asked themselves, so a release by a hidden panel shows here.
bool TouchDriver::stillHeld(const Held& h) {
    switch (h.kind) {
        case Held::Kind::Input: return static_cast<bool>(h.mapper);
        case Held::Kind::Button: return h.button && h.button->held();
        case Held::Kind::Joystick: return h.joystick && h.joystick->held();
    }
    return false;
}

// What `name` stands for, shown or not: a kit input, a touch button or a stick.
std::optional<TouchDriver::Held> TouchDriver::target(std::string_view name) const {
    // Unlike resolve, this needs no mapper and accepts hidden objects, so an entry can still be
    // found after its control was hidden.
    Held t;
    if (auto input = inputFromName(name)) {
        t.kind = Held::Kind::Input;
        t.input = *input;
        return t;
    }
    GameObject* o = control(name);
    if (auto* button = o ? o->getComponent<TouchButton>() : nullptr) {
        t.kind = Held::Kind::Button;
        t.button = button;
        return t;
    }
    if (auto* joystick = o ? o->getComponent<VirtualJoystick>() : nullptr) {
        t.kind = Held::Kind::Joystick;
        t.joystick = joystick;
        return t;
    }
    return std::nullopt;
}

// Held entries are matched by what they hold, not by spelling: "fire" and "Fire", or a
// button's name and its path, are the same finger.
std::optional<std::size_t> TouchDriver::indexOf(std::string_view name) const {
    // Kit inputs are compared by input alone, not by mapper, so an entry is found even if the
    // panel now points at a different mapper.
    const auto t = target(name);
    if (!t) return std::nullopt;
    for (std::size_t i = 0; i < held_.size(); ++i) {
        const Held& h = held_[i];
        if (h.kind != t->kind) continue;
        const bool same = (h.kind == Held::Kind::Input && h.input == t->input) ||
                          (h.kind == Held::Kind::Button && h.button.get() == t->button.get()) ||
                          (h.kind == Held::Kind::Joystick && h.joystick.get() == t->joystick.get());
        if (same) return i;
    }
    return std::nullopt;
}

// The pointer goes into held_'s storage and is valid until an entry is added or erased.
TouchDriver::Held* TouchDriver::heldEntry(std::string_view name) {
    const auto i = indexOf(name);
    return i ? &held_[*i] : nullptr;
}

// The position is computed from the address, so the argument must be an element of held_ itself,
// never a copy. The reference must not be used afterwards.
void TouchDriver::drop(const Held& held) { held_.erase(held_.begin() + (&held - held_.data())); }

// No switch on the kind is needed: an entry has just the one reference for its kind filled in, and
// a reference to a destroyed object yields null. The entry itself stays in held_ for the caller to
// remove.
void TouchDriver::letGo(Held& held) {
    if (InputMapper* m = held.mapper.get()) m->setButton(held.input, false);
    if (TouchButton* b = held.button.get()) b->release();
    if (VirtualJoystick* j = held.joystick.get()) j->release();
}

// Drops what is gone (destroyed with its scene) or was let go by someone else (a
// hidden panel, a block): a later press then presses afresh.
void TouchDriver::forgetVanished() {
    std::erase_if(held_, [](const Held& h) { return !stillHeld(h); });
}

}  // namespace duskfall
