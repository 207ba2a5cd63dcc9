// `sim --set KEY=VALUE` values: an integer or a quoted string, or a ScriptError.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/sim_script.h"
#include "tests/fuzz/fuzz_support.h"

using namespace duskfall;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string option(fuzz::text(data, size));
    try {
        const ScriptAction a = parseSetOption(option);
        if (a.target.empty() || option.find('=') == std::string::npos) std::abort();
    } catch (const ScriptError&) {}
    return 0;
}
