/*
 * Shared shop functions that weapon pages call to spend gold, store choices and refresh their
 * display. The preferences hold all the state: `upgrade` and `buy` test everything before writing
 * and report whether the sale went through, while the display functions change only what is shown.
 */
#include "game/frontend/weapon_shop.h"

#include <charconv>
#include <string>

#include "platform/core/engine.h"
#include "platform/media/audio_source.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/text_mesh.h"

namespace duskfall::shop {

namespace {

/// Writes `prefix` and `value` into `text` when they differ from what it shows. The
/// texts are short enough to stay inside a string's own buffer.
void showNumber(TextMesh* text, std::string_view prefix, int value) {
    if (!text) return;
    char buffer[32];
    // At most 20 characters of the prefix are copied, leaving 12 for the number. The longest int,
    // −2147483648, needs 11, so the conversion always fits.
    const std::size_t n = prefix.copy(buffer, sizeof buffer - 12);
    const auto end = std::to_chars(buffer + n, buffer + sizeof buffer, value).ptr;
    const std::string_view want(buffer, static_cast<std::size_t>(end - buffer));
    if (text->text() != want) text->setText(std::string(want));
}

constexpr std::string_view ammoSuffix = "Ammo";

}  // namespace

bool upgrade(Prefs& prefs, const Upgrade& u) {
    const int counter = prefs.getInt(u.counter);
    const int gold = prefs.getInt(keys::Gold);
    // The limit itself still passes: with limit 10 and step 5, a counter at 10 rises to 15, and
    // only then is the next upgrade refused.
    if (counter > u.limit || gold < u.price) return false;
    prefs.setInt(u.counter, counter + u.step);
    prefs.setInt(keys::Gold, gold - u.price);
    return true;
}

bool buy(Prefs& prefs, const Purchase& p) {
    const int gold = prefs.getInt(keys::Gold);
    // Gold equal to the price is enough and leaves 0; a refusal writes nothing.
    if (gold < p.price) return false;
    prefs.setInt(p.flag, 1);
    prefs.setInt(keys::Gold, gold - p.price);
    return true;
}

void choose(Component& page, const Selection& s) {
    // Stored before the load is requested, so the next scene can read the choice.
    page.engine().prefs().setInt(s.key, s.value);
    page.engine().scenes().loadSceneAsync(s.next);
}

void playCash(Component& page, const AssetRef<AudioClip>& cash) {
    if (auto* source = page.gameObject().getComponent<AudioSource>()) source->playOneShot(cash);
}

void showGold(TextMesh* text, int gold) { showNumber(text, "Gold: ", gold < 1 ? 0 : gold); }

void showCounter(TextMesh* text, std::string_view counter, int value) {
    // The label follows from the counter's key: one ending in "Ammo" shows "Ammo +", any other
    // "Damage +".
    showNumber(text, counter.ends_with(ammoSuffix) ? "Ammo +" : "Damage +", value);
}

void showSoldier(Prefs& prefs, const Ref<GameObject>& on, const Ref<GameObject>& off) {
    // For any value but 1 both objects stay as they are; nothing here switches them back.
    if (prefs.getInt(keys::Soldier) != 1) return;
    if (on) on->setActive(true);
    if (off) off->setActive(false);
}

void hideIfOwned(Prefs& prefs, std::string_view flag, const Ref<GameObject>& cover) {
    if (cover && prefs.getInt(flag) == 1) cover->setActive(false);
}

}  // namespace duskfall::shop
