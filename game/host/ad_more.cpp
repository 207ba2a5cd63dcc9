// AdMore: start, the frame step, finding children and binding their buttons, texts.

#include "game/host/ad_more.h"

#include <stdexcept>
#include <string>

#include "game/common/scene_names.h"
#include "game/common/store_keys.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace duskfall {

namespace {

// Seconds; the same two minutes as kRefillMillis in ad_more_stamina.cpp. addTiLi pays by elapsed
// time, not by call, so changing only this value changes how often it looks, not how much it
// gives.
constexpr double kRefillPeriod = 120.0;
constexpr int kCoinIncentive = 10;

/// A name the canvas lacks: stops the start where it is met.
class MissingPart : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace

AdMore::ProcessState& AdMore::process(Engine& engine) { return engine.processState<ProcessState>(); }

// The steps build on each other: the set-ups dereference 签到 and 抽奖, so both are found first. A
// missing name throws out of the step it is met in; the buttons bound before that keep working,
// and what follows is skipped.
void AdMore::start() {
    if (removeDuplicate()) return;
    engine().keepAcrossLoads(gameObject());
    try {
        签到 = &child(transform(), "签到");
        抽奖 = &child(transform(), "抽奖");
        setUpSignIn();
        setUpWheel();
        // Stores the starting stamina on the first start, so it comes before the first addTiLi,
        // which reads that count.
        setUpStamina();
        // The first repeat comes only after a full period, hence the direct call below.
        invokeRepeating("addTiLi", kRefillPeriod, kRefillPeriod);
        addTiLi();
        coinTxtUpdate();
        Transform& home = child(transform(), "主页");
        onClick(child(child(home, "金币"), "金币激励"), [this] { addCoins(kCoinIncentive); });
        onClick(child(child(transform(), "金币不足"), "金币激励"), [this] { addCoins(kCoinIncentive); });
    } catch (const MissingPart& e) {
        log().error(std::string("AdMore on '") + gameObject().name() + "': " + e.what());
    }
}

/// One canvas a process: with two, the first found goes (the one of the scene just
/// loaded, as the active scene is searched first). True when that is this one.
bool AdMore::removeDuplicate() {
    const std::vector<AdMore*> all = engine().findAll<AdMore>();
    if (all.size() < 2) return false;
    AdMore* first = all.front();
    destroy(&first->gameObject());
    // When another object was the one destroyed, this one returns false and carries on with its
    // own start.
    return first == this;
}

// Idle while `a` is empty. Spin fills it, and spinStep raises spinDone_ to have it emptied after
// the call returns.
void AdMore::update() {
    if (!a) return;
    a();
    if (spinDone_) {
        // Cleared here, not inside the step: the step is the function being cleared.
        spinDone_ = false;
        a = nullptr;
    }
}

// Gives a reference, so callers need no null check: a name that is not found leaves through
// missing, which throws. Code that can do without a part calls find instead.
Transform& AdMore::child(Transform& parent, std::string_view name) const {
    if (Transform* found = parent.find(name)) return *found;
    missing("no child \"" + std::string(name) + "\" under \"" + parent.path() + "\"");
}

void AdMore::missing(const std::string& what) const { throw MissingPart(what); }

void AdMore::onClick(Transform& at, std::function<void()> action) {
    Button* button = at.gameObject().getComponent<Button>();
    if (!button) missing("\"" + at.path() + "\" has no Button");
    // The actions passed in capture a plain `this`; the Ref held here is tested first, so a click
    // after the component is gone runs nothing.
    button->addListener([self = Ref<AdMore>(this), action = std::move(action)] {
        if (self) action();
    });
}

void AdMore::isShow(bool show) {
    if (transform().childCount() > 0) transform().child(0)->gameObject().setActive(show);
}

// The text field is optional: unset, the stored count still changes and only the display is
// skipped.
void AdMore::coinTxtUpdate() {
    if (金币Txt) 金币Txt->setText(std::to_string(prefs().getInt(keys::Coin)));
}

void AdMore::tiLiTxtUpdate() {
    if (体力Txt) 体力Txt->setText(std::to_string(prefs().getInt(keys::TiLi)));
}

void AdMore::describe(ClassBuilder<AdMore>& c) {
    c.field("签到金币", &AdMore::签到金币);
    c.field("抽奖金币", &AdMore::抽奖金币);
    c.field("签到", &AdMore::签到);
    c.field("抽奖", &AdMore::抽奖);
    c.field("主签到", &AdMore::主签到);
    c.field("主抽奖", &AdMore::主抽奖);
    c.field("体力", &AdMore::体力);
    c.field("defaultTiLi", &AdMore::defaultTiLi);
    c.field("体力Txt", &AdMore::体力Txt);
    c.field("金币Txt", &AdMore::金币Txt);
    c.field("curve", &AdMore::curve);
    c.field("ra", &AdMore::ra);
    c.method("isShow", &AdMore::isShow);
    // "addTiLi" and "InveteFun" are also passed as strings to invokeRepeating and invoke, so a
    // rename has to change both places.
    c.method("judgeHaveTiLi", &AdMore::judgeHaveTiLi);
    c.method("InveteFun", &AdMore::InveteFun);
    c.method("addTiLi", &AdMore::addTiLi);
    c.method("coinTxtUpdate", &AdMore::coinTxtUpdate);
    c.method("GetWeekDay", &AdMore::GetWeekDay);
    c.method("Spin", &AdMore::Spin);
    c.method("ClaimWheel", &AdMore::ClaimWheel);
    // These paths repeat names the code passes to child and find; a child renamed in the canvas
    // has to change here as well.
    for (const char* path :
         {"签到/主签到", "签到/领取/双倍领取", "签到/领取/单倍领取", "签到/签到成功", "抽奖/主抽奖/wheelVideo",
          "抽奖/主抽奖/关闭", "抽奖/主抽奖/领取", "抽奖/领取/双倍领取", "抽奖/领取/单倍领取", "抽奖/领取成功",
          "体力/获得体力", "主页/金币/金币激励", "主页/体力/体力激励", "金币不足/金币激励"})
        c.looksUp(Lookup::child(path));
    c.looksUp(Lookup::descendant("Text金币").in("抽奖"));
    c.looksUp(Lookup::scene(std::string(scenes::Home)));
}

}  // namespace duskfall
