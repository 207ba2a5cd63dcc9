/*
 * Turns a host request for text into an answer posted within the same call, and ignores requests
 * of another shape without posting anything.
 */
#include "platform/host/desktop_host.h"

#include "platform/prefs/prefs.h"

namespace duskfall {

std::string DesktopHost::settingKey(std::string_view answerMethod) {
    return "duskfall.host." + std::string(answerMethod);
}

void DesktopHost::call(const HostCall& call, HostAnswers& answers) {
    // Only the text requests carry (object, answer method, test value).
    if (call.args.size() != 3 || call.args[0].empty() || call.args[1].empty()) return;
    const std::string key = settingKey(call.args[1]);
    HostAnswer a;
    a.object = call.args[0];
    a.method = call.args[1];
    // The test is whether the key exists, so a stored empty string still replaces the call's own
    // value.
    a.value = prefs_.hasKey(key) ? prefs_.getString(key) : call.args[2];
    a.note = prefs_.hasKey(key) ? "desktop setting " + key : "desktop: the call's own value";
    answers.post(std::move(a));
}

}  // namespace duskfall
