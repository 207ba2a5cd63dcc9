// The stamina refill's stored stamp "beforeTime": any text (and any stamina and any
// clock) is read without a fault, the refill never takes stamina away nor passes the
// cap of 10, and the stamp afterwards is the old text or the refill's own "now".
//
// Input: 1 byte picking how the clock moves, 4 bytes of stamina, then the stamp
// text. Every third input stores the stamp as an integer, as a hand edit could.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/common/store_keys.h"
#include "game/host/ad_more.h"
#include "game/host/before_time.h"
#include "tests/fuzz/publisher_fuzz_support.h"

using namespace duskfall;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::PublisherEngine run("Home");
    static AdMore* canvas = run.engine->findFirst<AdMore>(true);
    if (!canvas) std::abort();
    Engine& engine = *run.engine;
    Prefs& store = engine.prefs();

    fuzz::Bytes in(data, size);
    const std::uint8_t clockPick = in.byte();
    // Around the present, or anywhere a device clock can stand.
    const std::int64_t utc = clockPick < 128 ? civilToMillis(2024, 6, 11, 2) + std::int64_t{clockPick} * 7919777
                                             : civilToMillis(1970 + clockPick % 300, 1, 1);
    run.clock->set(utc);
    const std::int64_t now = utc + 8 * 3600 * 1000LL;
    const std::int32_t tiLi = in.int32();
    const std::string text(in.rest());
    store.setInt(keys::TiLi, tiLi);
    const bool asInt = size % 3 == 0 && text.size() <= 10;
    if (asInt) {
        store.setInt(keys::beforeTime, static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10)));
    } else {
        store.setString(keys::beforeTime, text);
    }
    const std::string before = asInt ? std::to_string(store.getInt(keys::beforeTime)) : text;

    const BeforeTime read = readBeforeTime(before, now);
    if (read.kind == BeforeTime::Kind::Stamp &&
        (read.millis > now || read.millis < 0 ||
         !std::all_of(before.begin(), before.end(), [](char c) { return c >= '0' && c <= '9'; })))
        std::abort();
    if ((read.kind == BeforeTime::Kind::Unset) != before.empty()) std::abort();

    canvas->addTiLi();

    const std::int32_t after = store.getInt(keys::TiLi);
    if (after < tiLi || after > std::max(tiLi, 10)) std::abort();  // never less, never past the cap
    const std::string stamp = store.getString(keys::beforeTime);
    const bool kept = asInt ? stamp.empty() : stamp == text;  // an integer reads as no text
    if (!kept && stamp != formatBeforeTime(now)) std::abort();
    if (read.kind == BeforeTime::Kind::Invalid && stamp != formatBeforeTime(now)) std::abort();  // restarted
    return 0;
}
