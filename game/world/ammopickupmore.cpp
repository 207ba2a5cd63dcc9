/*
 * Runs the prize box from first contact to reward. onTriggerEnter() opens it and starts prize(),
 * which cycles the weapons and icons `i` times, draws a number and passes the result of
 * choosePrize() to release(). The modes are read again at each weapon step of the spin, while the
 * final choice and the release share one reading.
 */
#include "game/world/ammopickupmore.h"

#include "game/common/store_keys.h"
#include "game/world/world_names.h"
#include "platform/core/engine.h"
#include "platform/media/animation.h"
#include "platform/media/audio_source.h"
#include "platform/physics/collider.h"

namespace duskfall {
namespace {

constexpr double kSpinStep = 0.2;
/// Morva is in play up to this many figures.
constexpr int kMaxMorvaNumber = 4;

}  // namespace

// Each draw has a preferred prize and falls back when that is unavailable. With both modes off and
// Morva out of play, draws 1 to 4 give minigun, rocket launcher, minigun and zombie. With minigun
// mode on as well, draw 1 becomes a zombie and draw 3 a rocket launcher.
Ammopickupmore::Prize Ammopickupmore::choosePrize(int r, bool M, bool R, bool G) {
    switch (r) {
        case 1: return !M ? Prize::Minigun : G ? Prize::Morva : Prize::Zombie;
        case 2: return !R ? Prize::RocketLauncher : G ? Prize::Morva : Prize::Zombie;
        case 3: return G ? Prize::Morva : !M ? Prize::Minigun : !R ? Prize::RocketLauncher : Prize::Zombie;
        default: return Prize::Zombie;
    }
}

Ammopickupmore::Modes Ammopickupmore::modes() const {
    const int morvas = prefs().getInt(keys::Morvanumber);
    const bool morvaOn = prefs().getInt(keys::Morva1) == 1 || prefs().getInt(keys::Morva) == 1;
    // Any non-zero value turns a weapon mode on, whereas a Morva key has to be exactly 1.
    return {prefs().getInt(keys::Minigunmode) != 0, prefs().getInt(keys::Rocketmode) != 0,
            morvas <= kMaxMorvaNumber && morvaOn};
}

void Ammopickupmore::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag(tags::kPlayer) || enter) return;
    // Set at once so that further contacts during the spin cannot start a second routine.
    enter = true;
    i = random().range(5, 10);
    if (auto* source = getComponent<AudioSource>()) source->setEnabled(true);
    if (auto* animation = getComponent<Animation>()) animation->play("boxopen");
    startRoutine("prize", prize());
}

// A weapon under an active mode keeps whatever state it has.
void Ammopickupmore::showWeapons(bool minigunOn, bool rpgOn, const Modes& m) {
    if (!m.minigun) setActiveIfSet(minigun, minigunOn);
    if (!m.rocket) setActiveIfSet(rpg, rpgOn);
}

void Ammopickupmore::showIcons(bool morvaOn, bool zombieOn) {
    setActiveIfSet(morvaicon, morvaOn);
    setActiveIfSet(zombieicon, zombieOn);
}

Routine Ammopickupmore::prize() {
    // A round takes three steps, or 0.6 s, and a fourth step makes it 0.8 s while Morva is in
    // play. Five short rounds last 3 s, nine long ones 7.2 s.
    while (i > 0) {
        co_await wait(kSpinStep);
        showWeapons(true, false, modes());
        showIcons(false, false);
        co_await wait(kSpinStep);
        showWeapons(false, true, modes());
        showIcons(false, false);
        co_await wait(kSpinStep);
        if (modes().morva) {
            showWeapons(false, false, modes());
            showIcons(true, false);
            co_await wait(kSpinStep);
        }
        showWeapons(false, false, modes());
        showIcons(false, true);
        --i;
    }
    // Taken once so that the prize is chosen and shown under the same modes, even if the stored
    // values change.
    const Modes m = modes();
    release(choosePrize(random().range(1, 5), m.minigun, m.rocket, m.morva), m);
}

void Ammopickupmore::release(Prize p, const Modes& m) {
    GameObject* given = nullptr;
    switch (p) {
        case Prize::Minigun:
            // Needs no mode check, because choosePrize() does not return a weapon whose mode is
            // on. The other weapon is still left alone under its mode.
            setActiveIfSet(minigun, true);
            if (!m.rocket) setActiveIfSet(rpg, false);
            given = minigun.get();
            break;
        case Prize::RocketLauncher:
            if (!m.minigun) setActiveIfSet(minigun, false);
            setActiveIfSet(rpg, true);
            given = rpg.get();
            break;
        case Prize::Morva:
        case Prize::Zombie:
            showWeapons(false, false, m);
            given = (p == Prize::Morva ? morva : zombie).get();
            if (given) given->setActive(true);
            break;
    }
    showIcons(false, false);
    if (given) {
        if (p == Prize::Minigun || p == Prize::RocketLauncher) given->setTag(tags::kUsable);
        // The prize is a child of the box, so it is moved out before the box is destroyed.
        engine().reparent(*given, nullptr, true);
    }
    destroy(&gameObject());
}

void Ammopickupmore::describe(ClassBuilder<Ammopickupmore>& c) {
    c.field("enter", &Ammopickupmore::enter);
    c.field("i", &Ammopickupmore::i);
    c.field("morvaicon", &Ammopickupmore::morvaicon);
    c.field("zombieicon", &Ammopickupmore::zombieicon);
    c.field("minigun", &Ammopickupmore::minigun);
    c.field("rpg", &Ammopickupmore::rpg);
    c.field("morva", &Ammopickupmore::morva);
    c.field("zombie", &Ammopickupmore::zombie);
    c.method("prize", &Ammopickupmore::prize);
}

}  // namespace duskfall
