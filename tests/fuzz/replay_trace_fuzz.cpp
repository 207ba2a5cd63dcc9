// `sim --replay` traces: every line read as JSON, the first as the run event, and the
// plan it gives checked as a run would check it (stop condition, script). Faults are
// JsonErrors, CommandErrors or ScriptErrors; nothing else may escape.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_options.h"
#include "app/sim_run.h"
#include "platform/core/json.h"
#include "tests/fuzz/fuzz_support.h"

using namespace duskfall;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in{std::string(fuzz::text(data, size))};
    std::vector<Value> events;
    std::string line;
    try {
        while (std::getline(in, line))
            if (!line.empty()) events.push_back(parseJson(line));
    } catch (const JsonError&) {
        return 0;
    }
    if (events.empty()) return 0;
    MemoryPreferenceStore store;
    try {
        const RunPlan plan = RunPlan::fromValue(events.front(), store);
        checkUntil(plan.until);
        (void)parseScript(plan.scriptText, plan.scriptName);
        MemoryPreferenceStore again;
        // What the plan records reads back as the same plan.
        const RunPlan back = RunPlan::fromValue(parseJson(toJson(plan.toValue(store))), again);
        if (back.seed != plan.seed || back.frames != plan.frames || back.sets.size() != plan.sets.size()) std::abort();
    } catch (const CommandError&) {
    } catch (const ScriptError&) {}
    return 0;
}
