// AdMore: the seven-day sign-in calendar.

#include <algorithm>

#include "game/common/store_keys.h"
#include "game/host/ad_more.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"

namespace duskfall {

namespace {
constexpr int kCycleDays = 7;
}

void AdMore::setUpSignIn() {
    // The calendar pops up once per process.
    ProcessState& p = process(engine());
    // The flag lives in the process state, not in the component, so an AdMore started later in the
    // same process finds it false and keeps the panel hidden.
    签到->gameObject().setActive(p.onceGame);
    p.onceGame = false;
    // Has to be set before judgeDay, which uses the slot row without testing it.
    主签到 = &child(*签到, "主签到");
    judgeDay();
    GetWeekDay();
}

void AdMore::judgeDay() {
    const int today = engine().clock().now().day;
    if (prefs().getInt(keys::DAY) == today) {
        log().info("oldDay");
        // Returning here leaves the day slot and both claim buttons unbound by this start, as
        // today's claim is already stored.
        GetWeekDay();
        return;
    }
    log().info("isNewDay");
    int w = prefs().getInt(keys::WEEK);
    // The seventh claim leaves "WEEK" at 7; on the next new day it goes back to 0 and the first
    // slot lights up again.
    if (w >= kCycleDays || w < 0) {  // a finished cycle starts again (a negative count is damage)
        prefs().setInt(keys::WEEK, 0);
        w = 0;
    }
    // From here w is 0 to 6, so seven slots are enough for each child(i) and child(w) below to
    // exist.
    if (主签到->childCount() < kCycleDays)
        missing("\"" + 主签到->path() + "\" has " + std::to_string(主签到->childCount()) + " day slots, not 7");
    // With w = 3, slots 0 to 2 lose their highlight and show the claimed mark, and slot 3 becomes
    // today's.
    for (int i = 0; i < w; ++i) {
        Transform& slot = *主签到->child(i);
        child(slot, "guang").gameObject().setActive(false);
        child(slot, "ylq").gameObject().setActive(true);
    }
    GameObject& cur = child(*主签到->child(w), "guang").gameObject();
    cur.setActive(true);
    Transform& choice = child(*签到, "领取");
    Button* button = cur.getComponent<Button>();
    if (!button) button = cur.addComponent<Button>();
    button->addListener([self = Ref<AdMore>(this), choice = Ref<Transform>(&choice)] {
        if (!self || !choice) return;
        choice->gameObject().setActive(true);
        self->log().info("一次");
    });
    // The slot is held as a Ref, so it may be gone by the time of the click; OnClickSingInBtn
    // accepts a null `cur`.
    onClick(child(choice, "双倍领取"), [this, slot = Ref<GameObject>(&cur)] { OnClickSingInBtn(slot.get(), true); });
    onClick(child(choice, "单倍领取"), [this, slot = Ref<GameObject>(&cur)] { OnClickSingInBtn(slot.get(), false); });
}

void AdMore::OnClickSingInBtn(GameObject* cur, bool twice) {
    if (cur) cur->setActive(false);
    GetWeekDay();
    prefs().setInt(keys::DAY, engine().clock().now().day);
    // The count goes up before the reward is worked out, so w below is the number of the day being
    // claimed: "WEEK" 2 becomes 3 and pays 签到金币[2], 15 by default or 30 doubled.
    prefs().setInt(keys::WEEK, prefs().getInt(keys::WEEK) + 1);
    const int w = GetWeekDay();
    log().info("签到成功，奖励处理");
    if (!签到) return;
    if (Transform* done = 签到->find("签到成功")) done->gameObject().setActive(true);
    // The range test keeps the index within 0 to 6.
    if (w >= 1 && w <= kCycleDays) addCoins(签到金币[static_cast<std::size_t>(w - 1)] * (twice ? 2 : 1));
    if (Transform* choice = 签到->find("领取")) choice->gameObject().setActive(false);
    coinTxtUpdate();
}

int AdMore::GetWeekDay() {
    const int w = prefs().getInt(keys::WEEK);
    log().info("之前累计签到的天数 " + std::to_string(w));
    showClaimedDays(w);
    return w;
}

void AdMore::showClaimedDays(int w) {
    if (!主签到) return;
    // The smallest of the three bounds the loop, so a count above seven or a short row stays in
    // range, and a negative count marks nothing. Marks are only switched on here.
    const int shown = std::min({w, kCycleDays, 主签到->childCount()});
    for (int i = 0; i < shown; ++i)
        if (Transform* ylq = 主签到->child(i)->find("ylq")) ylq->gameObject().setActive(true);
}

}  // namespace duskfall
