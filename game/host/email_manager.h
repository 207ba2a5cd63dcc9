#pragma once
// EmailManager: the customer-service e-mail line of the publisher's screens. Each
// time it is enabled it asks the host ("SetEmail" with its own object's name, the
// answer method "setEmail" and `TestValue`) and switches off a Button on its object
// (the line is not clickable). The answer "-1" logs "隐藏" followed by the object's
// name and deactivates the object; any other answer, an empty one too, makes
// `EmailNum` read "客服邮箱：" + answer + the mail domain.
//
// The mail domain is the publisher's setting, appended as written (with its "@"):
// the store's string "duskfall.mailDomain" when it holds one, else the scene's
// `mailDomain`. Nothing is built in.

#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"

namespace duskfall {

class Text;

class EmailManager : public Component {
public:
    /// The store key whose string, when set, is the mail domain.
    static constexpr const char* kMailDomainKey = "duskfall.mailDomain";

    /// The widget that shows the e-mail line (set in the scene).
    Ref<Text> EmailNum;
    /// Passed to the host with the request.
    std::string TestValue = "-1";
    /// The mail domain appended to the host's answer, unless the store names one.
    std::string mailDomain;

    /// The host's answer.
    void setEmail(const std::string& value);
    /// The domain in force: the store's setting, else `mailDomain`.
    std::string domain() const;

    void onEnable() override;

    static void describe(ClassBuilder<EmailManager>& c);
};

}  // namespace duskfall
