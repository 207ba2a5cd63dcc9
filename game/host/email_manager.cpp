/*
 * Asks the host for the first part of the service address and shows it with the domain appended.
 * The answer comes back by method name into setEmail, where the hide check goes first, so a hiding
 * answer never reaches the widget.
 */
#include "game/host/email_manager.h"

#include "game/host/service_button.h"
#include "platform/core/engine.h"
#include "platform/host/host.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace duskfall {

void EmailManager::onEnable() {
    Host::of(engine()).call("SetEmail", {gameObject().name(), "setEmail", TestValue});
    if (Button* button = getComponent<Button>()) button->setEnabled(false);
}

void EmailManager::setEmail(const std::string& value) {
    if (hideWhenHostSays(*this, value)) return;
    if (EmailNum) EmailNum->setText("客服邮箱：" + value + domain());
}

std::string EmailManager::domain() const {
    const Prefs& store = engine().prefs();
    // The key's presence decides, not its content: a stored empty text still overrides the scene's
    // domain.
    return store.hasKey(kMailDomainKey) ? store.getString(kMailDomainKey) : mailDomain;
}

void EmailManager::describe(ClassBuilder<EmailManager>& c) {
    c.field("EmailNum", &EmailManager::EmailNum);
    c.field("TestValue", &EmailManager::TestValue);
    c.field("mailDomain", &EmailManager::mailDomain);
    c.method("setEmail", &EmailManager::setEmail);
}

}  // namespace duskfall
