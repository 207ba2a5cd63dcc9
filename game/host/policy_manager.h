#pragma once
// PolicyManager: the privacy-policy button of the publisher's screens. Enabling asks
// the host with "SetPolicy" (own object name, "setPolicy", `TestValue`); the answer
// `setPolicy` "-1" hides it (see service_button.h). Its click action is `Policy`:
// the host method "Policy" without arguments, which shows the policy.

#include <string>

#include "game/host/service_button.h"

namespace duskfall {

class PolicyManager : public ServiceButton {
public:
    /// The click action: host method "Policy".
    void Policy();
    /// The host's answer.
    void setPolicy(const std::string& value) { answered(value); }

    static void describe(ClassBuilder<PolicyManager>& c);

protected:
    HostNames hostNames() const override { return {"SetPolicy", "setPolicy"}; }
    void clicked() override;
};

}  // namespace duskfall
