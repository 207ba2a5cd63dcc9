// Host replies to the publisher's compliance elements of the shipped Policy scene:
// any bytes as answers to the e-mail line and the policy, more-games and
// account-deletion buttons, and presses of those buttons in between. Nothing may
// fault; only a delivered "-1" hides an element, and the e-mail line reads
// "客服邮箱：" + the answer + the mail domain after any other delivered answer.
//
// Input: answers separated by '\n'. A line's first byte picks the element (and
// whether its button is pressed first, and whether it is switched off and on first);
// the rest is the value.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "game/host/email_manager.h"
#include "platform/host/host.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "tests/fuzz/publisher_fuzz_support.h"

using namespace duskfall;

namespace {

struct Element {
    const char* path;
    const char* reply;
};
constexpr Element kElements[] = {
    {"Canvas/ServiceLinks/Email", "setEmail"},
    {"Canvas/ServiceLinks/PolicyButton", "setPolicy"},
    {"Canvas/ServiceLinks/MoreGameButton", "setMoreGame"},
    {"Canvas/ServiceLinks/ZhuXiaoButton", "setZhuXiao"},
};

std::vector<std::string_view> lines(std::string_view s) {
    std::vector<std::string_view> out;
    for (;;) {
        const std::size_t at = s.find('\n');
        out.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return out;
        s.remove_prefix(at + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::PublisherEngine run("Policy");
    Engine& engine = *run.engine;
    Host& host = Host::of(engine);
    std::vector<GameObject*> objects;
    for (const Element& e : kElements) {
        GameObject* o = engine.findIncludingInactive(e.path);
        if (!o) std::abort();
        objects.push_back(o);
    }
    EmailManager* email = objects[0]->getComponent<EmailManager>();
    Text* emailText = objects[0]->getComponent<Text>();
    bool hideDelivered = false;
    std::string lastEmail;
    bool emailAnswered = false;
    host.addAnswerObserver([&](const HostAnswer& a, AnswerFate fate, const std::string&) {
        if (fate != AnswerFate::Delivered) return;
        if (a.value == "-1") hideDelivered = true;
        if (a.method == "setEmail" && a.value != "-1") {
            lastEmail = a.value;
            emailAnswered = true;
        }
    });
    for (std::string_view line : lines({reinterpret_cast<const char*>(data), size})) {
        const std::uint8_t pick = line.empty() ? 0 : static_cast<std::uint8_t>(line.front());
        if (!line.empty()) line.remove_prefix(1);
        const std::size_t which = pick % std::size(kElements);
        GameObject* o = objects[which];
        if (pick & 0x10) {  // switched off and on: it asks again
            o->setActive(false);
            o->setActive(true);
        }
        if (pick & 0x20)
            if (Button* b = o->getComponent<Button>()) b->click();
        hideDelivered = false;
        emailAnswered = false;
        const bool wasActive = o->activeSelf();
        host.post({o->name(), kElements[which].reply, std::string(line), {}});
        engine.step();
        if (wasActive && !o->activeSelf() && !hideDelivered) std::abort();  // only "-1" hides
        if (emailAnswered && emailText->text() != "客服邮箱：" + lastEmail + email->domain()) std::abort();
    }
    return 0;
}
