// `sim --host` scripts: parsed whole, every fault a HostScriptError naming its line;
// the rules a script gives answer calls without fault, on a timetable of finite times.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/host/scripted_host.h"

using namespace duskfall;

namespace {
class Sink final : public HostAnswers {
public:
    void post(HostAnswer) override { ++count; }
    int count = 0;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<HostRule> rules;
    try {
        rules = parseHostScript(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    } catch (const HostScriptError& e) {
        if (std::string(e.what()).rfind("fuzz:", 0) != 0) std::abort();
        return 0;
    }
    for (const HostRule& r : rules)
        if (!std::isfinite(r.after) || r.after < 0 || !std::isfinite(r.late) || r.late < 0 || r.method.empty())
            std::abort();
    ScriptedHost host(rules);
    Sink sink;
    for (const HostRule& r : rules) host.call({r.method, {"Caller", "answer", "-1"}, 1.0}, sink);
    host.poll(1e300, sink);
    if (host.pendingAnswers() != 0) std::abort();
    return 0;
}
