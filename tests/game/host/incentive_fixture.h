#pragma once
// The incentive canvas as a scene lays it out, and a device that runs the game once
// a "day": each `launch` is a new process (a new engine) on the same store, with the
// device clock set to a local date and time in Beijing's zone.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/common/store_keys.h"
#include "game/host/ad_more.h"
#include "platform/core/engine.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "tests/support/test_world.h"

namespace duskfall::test {

// One day slot of the calendar.
inline std::string daySlot(int day) {
    return R"({"name": "Day)" + std::to_string(day) +
           R"(", "children": [{"name": "guang", "active": false}, {"name": "ylq", "active": false}]})";
}

inline const char* kButton = R"("components": [{"type": "Button"}])";

/// The canvas: AdMore and every child it finds by name.
inline std::string incentiveCanvas() {
    std::string slots;
    for (int d = 1; d <= 7; ++d) slots += (d > 1 ? ", " : "") + daySlot(d);
    const std::string b = kButton;
    return R"({"name": "AdMore",
  "components": [{"type": "AdMore", "fields": {"体力Txt": "./主页/体力/Value", "金币Txt": "./主页/金币/Value",
                  "curve": [[0, 1], [0.5, 0.6], [1, 0.02]]}}],
  "children": [
    {"name": "主页", "children": [
      {"name": "金币", "children": [{"name": "Value", "components": [{"type": "Text"}]}, {"name": "金币激励", )" +
           b + R"(}]},
      {"name": "体力", "children": [{"name": "Value", "components": [{"type": "Text"}]}, {"name": "体力激励", )" +
           b + R"(}]}]},
    {"name": "签到", "children": [
      {"name": "主签到", "children": [)" +
           slots + R"(]},
      {"name": "领取", "active": false, "children": [{"name": "双倍领取", )" +
           b + R"(}, {"name": "单倍领取", )" + b + R"(}]},
      {"name": "签到成功", "active": false}]},
    {"name": "抽奖", "children": [
      {"name": "主抽奖", "children": [
        {"name": "wheelVideo"}, {"name": "关闭", )" +
           b + R"(}, {"name": "领取", )" + b + R"(},
        {"name": "Prize", "children": [{"name": "Text金币", "components": [{"type": "Text"}]}]}]},
      {"name": "领取", "active": false, "children": [{"name": "双倍领取", )" +
           b + R"(}, {"name": "单倍领取", )" + b + R"(}]},
      {"name": "领取成功", "active": false}]},
    {"name": "体力", "active": false, "children": [
      {"name": "Panel", "children": [
        {"name": "Top", "children": [{"name": "BackHome", )" +
           b + R"(}]},
        {"name": "视频体力", )" +
           b + R"(}, {"name": "金币体力", )" + b + R"(}]},
      {"name": "获得体力", "active": false}]},
    {"name": "金币不足", "active": false, "children": [{"name": "金币激励", )" +
           b + R"(}]}]})";
}

/// Local time in Beijing (UTC+8) as the clock's UTC milliseconds.
inline std::int64_t beijing(int year, int month, int day, int hour = 10, int minute = 0) {
    return civilToMillis(year, month, day, hour, minute) - 8 * 3600 * 1000LL;
}
/// The same instant as the refill counts it: milliseconds of the local time.
inline std::int64_t beijingLocalMillis(int year, int month, int day, int hour = 10, int minute = 0) {
    return civilToMillis(year, month, day, hour, minute);
}

/// One run of the game with the canvas in its scene "Home".
struct IncentiveRun {
    std::unique_ptr<TestWorld> world;

    IncentiveRun(std::shared_ptr<MemoryPreferenceStore> store, std::int64_t utcMillis, std::uint64_t seed,
                 const std::string& overrides = "{}") {
        TestWorldOptions o;
        o.store = std::move(store);
        o.utcMillis = utcMillis;
        o.utcOffsetMinutes = 8 * 60;
        o.seed = seed;
        world = std::make_unique<TestWorld>(o);
        world->definePrefabJson("IncentiveCanvas", incentiveCanvas());
        world->defineSceneJson("Home",
                               R"({"objects": [{"prefab": "IncentiveCanvas", "overrides": )" + overrides + "}]}");
        world->loadScene("Home");
        world->frames(1);  // AdMore starts
    }

    TestWorld& w() { return *world; }
    AdMore* canvas() { return w()->findFirst<AdMore>(true); }
    GameObject* object(const std::string& path) { return w()->findIncludingInactive("AdMore/" + path); }
    bool shown(const std::string& path) {
        GameObject* o = object(path);
        return o && o->activeInHierarchy();
    }
    /// Clicks the button at `path` below the canvas; true when it fired.
    bool click(const std::string& path) {
        GameObject* o = object(path);
        Button* b = o ? o->getComponent<Button>() : nullptr;
        return b && b->click();
    }
    std::string text(const std::string& path) { return object(path)->getComponent<Text>()->text(); }
    int coins() { return w().getInt(keys::Coin); }
    int stamina() { return w().getInt(keys::TiLi); }
    /// How many day slots show their claimed mark.
    int claimedMarks() {
        int n = 0;
        for (int d = 1; d <= 7; ++d) n += shown("签到/主签到/Day" + std::to_string(d) + "/ylq") ? 1 : 0;
        return n;
    }
    /// The day slot whose highlight is up, 0 for none.
    int highlightedDay() {
        for (int d = 1; d <= 7; ++d)
            if (shown("签到/主签到/Day" + std::to_string(d) + "/guang")) return d;
        return 0;
    }
    /// Today's claim: the highlight, then the single or double claim.
    bool claim(bool twice = false) {
        const int day = highlightedDay();
        if (day == 0 || !click("签到/主签到/Day" + std::to_string(day) + "/guang")) return false;
        return click(twice ? "签到/领取/双倍领取" : "签到/领取/单倍领取");
    }
};

}  // namespace duskfall::test
