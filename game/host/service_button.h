#pragma once
// ServiceButton: what the publisher's compliance buttons (privacy policy, more games,
// account deletion) have in common. Each time one is enabled it asks the host whether
// to show it: the host method of the subclass with the own object's name, the answer
// method and `TestValue`. The first enabling also attaches the button's click action
// to the Button on the same object (an object without one gets none); later
// enablings ask again but attach nothing more. The answer "-1" logs "隐藏" followed by
// the object's name and deactivates the object; any other answer changes nothing.
// Without an answer (off the phone) the element keeps its scene state.

#include <string>

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace duskfall {

/// The host's hiding answer.
inline constexpr char kHostHides[] = "-1";

/// Handles a compliance element's answer: "-1" logs "隐藏" + the object's name and
/// deactivates the object. True when it did.
bool hideWhenHostSays(Component& element, const std::string& value);

class ServiceButton : public Component {
public:
    /// Passed to the host with the request.
    std::string TestValue = "-1";
    /// Set once the click action has been attached.
    bool FirstEnable = false;

    void onEnable() override;

    static void describe(ClassBuilder<ServiceButton>& c);

protected:
    struct HostNames {
        const char* ask;    ///< the host method called on enabling ("SetPolicy")
        const char* reply;  ///< the answer method it names ("setPolicy")
    };
    virtual HostNames hostNames() const = 0;
    /// The click action.
    virtual void clicked() = 0;
    /// The answer to the request.
    void answered(const std::string& value) { hideWhenHostSays(*this, value); }
};

}  // namespace duskfall
