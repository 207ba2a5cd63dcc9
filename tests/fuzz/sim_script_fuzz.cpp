// `sim --script` text: parsed whole; every fault is a ScriptError, and the actions
// come out ordered by a finite time.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/sim_script.h"
#include "tests/fuzz/fuzz_support.h"

using namespace duskfall;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<ScriptAction> actions;
    try {
        actions = parseScript(std::string(fuzz::text(data, size)), "fuzz");
    } catch (const ScriptError&) {
        return 0;
    }
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const ScriptAction& a = actions[i];
        if (!std::isfinite(a.at) || a.at < 0 || !std::isfinite(a.duration) || a.duration < 0) std::abort();
        if (i > 0 && actions[i - 1].at > a.at) std::abort();
    }
    return 0;
}
