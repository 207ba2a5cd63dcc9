// Host messages: any bytes as (object, method, value) answers, posted to the host of
// an engine whose scene holds every host receiver. Each answer is delivered or
// dropped between frames; nothing may fault, and the receivers keep their promises
// (only "-1" hides the game name; each reward answer pays 500).
//
// Input: answers separated by '\n'; within one, object, method and value are separated
// by '\t' (a missing part is empty). A first byte below 0x20 picks a known object and
// method instead, so the fuzzer reaches the receivers quickly.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "game/common/store_keys.h"
#include "game/game_registry.h"
#include "game/host/adss.h"
#include "game/host/game_name.h"
#include "game/host/orbix_event_by_and.h"
#include "game/host/orbix_event_by_and_mgr.h"
#include "game/host/show_ad.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/host/host.h"
#include "platform/ui/text.h"

using namespace duskfall;

namespace {

struct Target {
    const char* object;
    const char* method;
};
constexpr Target kKnown[] = {
    {"ADSS", "RVCallBack"},  {"Title", "setEmail"}, {"OrbixEventByAndMgr", "orbixSetOrbixEvent"},
    {"Trigger", "UEInveke"}, {"Reward", "Show_JL"}, {"Reward", "ShowYS"},
};

std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    for (;;) {
        const std::size_t at = s.find(sep);
        out.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return out;
        s.remove_prefix(at + 1);
    }
}

HostAnswer answerOf(std::string_view line) {
    HostAnswer a;
    if (!line.empty() && static_cast<unsigned char>(line.front()) < 0x20) {
        const Target& t = kKnown[static_cast<unsigned char>(line.front()) % std::size(kKnown)];
        a.object = t.object;
        a.method = t.method;
        a.value = std::string(line.substr(1));
        return a;
    }
    const auto parts = split(line, '\t');
    a.object = std::string(parts[0]);
    if (parts.size() > 1) a.method = std::string(parts[1]);
    if (parts.size() > 2) a.value = std::string(parts[2]);
    return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    EngineOptions options;
    options.registry = gameRegistry();
    options.clock = std::make_shared<FixedClock>(civilToMillis(2024, 6, 11, 12));
    Engine engine(std::move(options));
    engine.log().setEnabled(false);
    GameObject* title = engine.createObject("Title");
    title->addComponent<Text>();
    title->addComponent<GameName>();
    engine.createObject("Trigger")->addComponent<OrbixEventByAnd>();
    engine.createObject("Reward")->addComponent<ShowAD>()->Show_JL();
    Host& host = Host::of(engine);
    int rewards = 0;
    bool hidden = false;  // a "-1" reached the game name this frame
    host.addAnswerObserver([&](const HostAnswer& a, AnswerFate fate, const std::string&) {
        if (fate != AnswerFate::Delivered) {
            if (isUtf8(a.object) && isUtf8(a.method) && isUtf8(a.value) && !a.object.empty() && !a.method.empty() &&
                fate == AnswerFate::Garbled)
                std::abort();  // only damage is called garbled
            return;
        }
        if (a.object == "ADSS" && a.method == "RVCallBack") ++rewards;
        if (a.object == "Title" && a.method == "setEmail" && a.value == "-1") hidden = true;
    });
    for (std::string_view line : split({reinterpret_cast<const char*>(data), size}, '\n')) {
        const bool wasActive = title->activeSelf();
        hidden = false;
        host.post(answerOf(line));
        engine.step();
        if (wasActive && !title->activeSelf() && !hidden) std::abort();              // only "-1" hides
        if (engine.prefs().getInt(keys::Total_Cash) != 500 * rewards) std::abort();  // 500 an answer
    }
    return 0;
}
