// AdMore: stamina, its incentives and purchase, the timed refill and spending.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "game/common/scene_names.h"
#include "game/common/store_keys.h"
#include "game/host/ad_more.h"
#include "game/host/before_time.h"
#include "platform/core/engine.h"
#include "platform/host/host.h"
#include "platform/scene/scene_manager.h"

namespace duskfall {

namespace {

constexpr int kStaminaIncentive = 5;
constexpr int kStaminaPrice = 10;  // coins for one point
// Binds the timed refill only; incentives and purchases can take the count above it.
constexpr int kRefillCap = 10;
constexpr std::int64_t kRefillMillis = 120000;  // one point per two minutes

/// `a + b` held within 32 bits: a counter at its end stays there.
std::int32_t saturatingAdd(std::int32_t a, std::int64_t b) {
    // Summed in 64 bits, since overflowing a signed 32-bit sum is undefined behaviour.
    const std::int64_t sum = std::int64_t{a} + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

/// Milliseconds since 1970-01-01 00:00 of the device's local time.
std::int64_t localNowMillis(const Clock& clock) {
    const std::int64_t utc = clock.utcMillis();
    // The offset is in minutes: at UTC+8, 480 × 60000 adds 28,800,000 ms.
    return utc + std::int64_t{clock.utcOffsetMinutes(utc)} * 60000;
}

/// The stored stamp as text; an integer (written by hand) reads as its digits.
std::optional<std::string> storedBeforeTime(Prefs& store) {
    const std::optional<PrefValue> v = store.store().get(std::string(keys::beforeTime));
    if (!v) return std::nullopt;
    return v->kind == PrefValue::Kind::String ? v->stringValue : std::to_string(v->intValue);
}

}  // namespace

void AdMore::setUpStamina() {
    Transform& home = child(transform(), "主页");
    onClick(child(child(home, "体力"), "体力激励"), [this] { addStamina(kStaminaIncentive); });
    // A flag of its own marks the first start, because a stored stamina of 0 can also mean that
    // all of it was spent.
    if (prefs().getInt(keys::TiLiFirst) == 0) {  // the first start ever
        prefs().setInt(keys::TiLiFirst, 1);
        prefs().setInt(keys::TiLi, defaultTiLi);
    }
    体力 = &child(transform(), "体力");
    if (体力->childCount() == 0) missing("\"" + 体力->path() + "\" has no children");
    // The home button is found by position, not by name: first child of the first child of the
    // panel. Reordering those children binds a different object.
    Transform& panel = *体力->child(0);
    Transform* row = panel.childCount() > 0 ? panel.child(0) : nullptr;
    if (!row || row->childCount() == 0) missing("\"" + panel.path() + "\" has no back-to-home button");
    onClick(*row->child(0), [this] { engine().scenes().loadScene(scenes::Home); });
    onClick(child(panel, "视频体力"), [this] { addStamina(kStaminaIncentive); });
    onClick(child(panel, "金币体力"), [this] { buyStamina(); });
}

// Exactly 10 coins are enough and leave 0; with 9 nothing is written and the "金币不足" panel opens.
// The test comes before the subtraction, so a purchase cannot take the coins below 0.
void AdMore::buyStamina() {
    if (prefs().getInt(keys::Coin) < kStaminaPrice) {
        if (Transform* poor = transform().find("金币不足")) poor->gameObject().setActive(true);
        return;
    }
    prefs().setInt(keys::Coin, prefs().getInt(keys::Coin) - kStaminaPrice);
    prefs().setInt(keys::TiLi, saturatingAdd(prefs().getInt(keys::TiLi), 1));
    coinTxtUpdate();
    tiLiTxtUpdate();
    if (体力)
        if (Transform* gained = 体力->find("获得体力")) gained->gameObject().setActive(true);
}

void AdMore::addCoins(int coins) {
    prefs().setInt(keys::Coin, saturatingAdd(prefs().getInt(keys::Coin), coins));
    coinTxtUpdate();
}

void AdMore::addStamina(int points) {
    prefs().setInt(keys::TiLi, saturatingAdd(prefs().getInt(keys::TiLi), points));
    tiLiTxtUpdate();
}

// Works from the time passed since the stored stamp, so time spent with the game closed counts
// too. It can be called at any moment: with less than two minutes gone it only refreshes the text.
void AdMore::addTiLi() {
    const std::int64_t now = localNowMillis(engine().clock());
    const std::optional<std::string> stored = storedBeforeTime(prefs());
    const BeforeTime before = readBeforeTime(stored, now);
    if (before.kind == BeforeTime::Kind::Invalid) {
        // Dereferencing `stored` relies on Invalid being reported only when a text was stored.
        log().warning("beforeTime \"" + printableText(*stored) + "\" is " + before.why +
                      ": the stamina refill counts from now");
        prefs().setString(keys::beforeTime, formatBeforeTime(now));
        tiLiTxtUpdate();
        return;
    }
    // Whole periods only: 300,000 ms gives 2. Zero or a negative n fails the test below and leaves
    // the stamp alone.
    const std::int64_t n = (now - before.millis) / kRefillMillis;
    log().info("增加的体力" + std::to_string(n));
    const std::int32_t tiLi = prefs().getInt(keys::TiLi);
    // At 10 or more neither the count nor the stamp is written, so the stamp keeps its age while
    // stamina is full. Once the count drops to 9, the time since that old stamp counts.
    if (n >= 1 && tiLi <= kRefillCap - 1) {
        // The minimum is taken in 64 bits before narrowing, so a very long absence cannot
        // overflow: 9 points with n = 500 gives 10.
        prefs().setInt(keys::TiLi,
                       static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{tiLi} + n, kRefillCap)));
        // The stamp moves to now, not by n periods, so a remainder under two minutes is not
        // carried over.
        prefs().setString(keys::beforeTime, formatBeforeTime(now));
    }
    tiLiTxtUpdate();
}

// Asking and paying are one step: each call that returns true has already taken a point, so call
// it once per use. With 1 point left it returns true and stores 0; the next call opens the panel.
bool AdMore::judgeHaveTiLi() {
    const std::int32_t tiLi = prefs().getInt(keys::TiLi);
    if (tiLi >= 1) {
        prefs().setInt(keys::TiLi, tiLi - 1);
        log().info("当前体力" + std::to_string(tiLi - 1));
        tiLiTxtUpdate();
        return true;
    }
    if (体力) 体力->gameObject().setActive(true);
    return false;
}

}  // namespace duskfall
