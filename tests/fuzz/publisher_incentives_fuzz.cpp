// The incentive canvas of the shipped Home scene under any sequence of presses, waits
// and clock moves: nothing faults and nothing is logged as an error; coins only fall
// by the price of one stamina point, bought at the same press; the refill never takes
// stamina away nor lifts it past the cap of 10 (only the incentives may); the sign-in
// count stays within its cycle; and a wheel that comes to rest stands on the segment
// it was drawn for.
//
// Input: one byte an action. Below 0x80 it presses one of the canvas's buttons; from
// 0x80 it waits (a number of frames), from 0xC0 it moves the device clock on (minutes,
// hours or days).

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "game/common/store_keys.h"
#include "game/host/ad_more.h"
#include "platform/ui/button.h"
#include "tests/fuzz/publisher_fuzz_support.h"

using namespace duskfall;

namespace {

const char* const kButtons[] = {
    "AdMore/主页/金币/金币激励",     "AdMore/主页/体力/体力激励",
    "AdMore/主页/OpenSignIn",        "AdMore/主页/OpenWheel",
    "AdMore/主页/OpenStamina",       "AdMore/签到/主签到/Day1/guang",
    "AdMore/签到/主签到/Day2/guang", "AdMore/签到/主签到/Day3/guang",
    "AdMore/签到/主签到/Day4/guang", "AdMore/签到/主签到/Day5/guang",
    "AdMore/签到/主签到/Day6/guang", "AdMore/签到/主签到/Day7/guang",
    "AdMore/签到/领取/双倍领取",     "AdMore/签到/领取/单倍领取",
    "AdMore/签到/签到成功/OK",       "AdMore/签到/Close",
    "AdMore/抽奖/主抽奖/领取",       "AdMore/抽奖/主抽奖/关闭",
    "AdMore/抽奖/领取/双倍领取",     "AdMore/抽奖/领取/单倍领取",
    "AdMore/抽奖/领取成功/OK",       "AdMore/体力/Panel/视频体力",
    "AdMore/体力/Panel/金币体力",    "AdMore/体力/获得体力/OK",
    "AdMore/体力/Panel/Close",       "AdMore/金币不足/金币激励",
    "AdMore/金币不足/Close",         "AdMore/体力/Panel/Top/返回首页",
    "EyeRest/EyeRestButton",         "EyeRest/Rest/Continue",
};

int segmentAt(double z) {
    const double turned = std::fmod(std::fmod(z, 360.0) + 360.0, 360.0);
    return static_cast<int>(std::lround(turned / 45.0)) % 8;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::PublisherEngine run("Home");
    Engine& engine = *run.engine;
    int errors = 0;
    engine.log().addMutedSink([&](const LogLine& l) { errors += l.level == LogLevel::Error; });
    Prefs& store = engine.prefs();
    AdMore* canvas = engine.findFirst<AdMore>(true);
    if (!canvas) std::abort();
    for (std::size_t i = 0; i < size && i < 400; ++i) {
        const std::uint8_t action = data[i];
        const std::int32_t coins = store.getInt(keys::Coin), tiLi = store.getInt(keys::TiLi);
        const bool wasSpinning = canvas->spinning();
        bool closedWheel = false;
        bool incentive = false;
        if (action < 0x80) {
            const char* path = kButtons[action % std::size(kButtons)];
            closedWheel = path == kButtons[17];
            incentive = path == kButtons[1] || path == kButtons[21];
            if (GameObject* o = engine.findIncludingInactive(path))
                if (Button* b = o->getComponent<Button>()) b->click();
            engine.step();
        } else if (action < 0xC0) {
            for (int f = 0; f < (action - 0x80 + 1) * 15; ++f) engine.step();
        } else {
            const int amount = (action & 0x0F) + 1;
            const std::int64_t unit = (action & 0x30) == 0 ? 60000 : (action & 0x30) == 0x10 ? 3600000 : 86400000;
            run.clock->advance(amount * unit);
            engine.step();
        }
        // AdMore lives for the process, whatever the presses did.
        if (engine.findAll<AdMore>(true).size() != 1 || engine.findFirst<AdMore>(true) != canvas) std::abort();
        const std::int32_t coinsNow = store.getInt(keys::Coin), tiLiNow = store.getInt(keys::TiLi);
        if (coinsNow < coins && !(coinsNow == coins - 10 && tiLiNow == tiLi + 1)) std::abort();
        if (tiLiNow < tiLi) std::abort();  // nothing on the canvas spends stamina
        if (!incentive && tiLiNow > std::max(tiLi + (coinsNow < coins ? 1 : 0), 10)) std::abort();
        const std::int32_t week = store.getInt(keys::WEEK);
        if (week < 0 || week > 7) std::abort();
        if (wasSpinning && !canvas->spinning() && !closedWheel) {
            const GameObject* wheel = engine.findIncludingInactive("AdMore/抽奖/主抽奖/wheelVideo");
            if (!wheel || segmentAt(wheel->transform().localEulerAngles().z) != canvas->segment()) std::abort();
        }
        if (errors > 0) std::abort();
    }
    return 0;
}
