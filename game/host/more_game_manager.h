#pragma once
// MoreGameManager: the more-games button of the publisher's screens. Enabling asks
// the host with "SetMoreGame" (own object name, "setMoreGame", `TestValue`); the
// answer `setMoreGame` "-1" hides it (see service_button.h). Its click action is
// `MoreGame`: the host method "MoreGame" without arguments.

#include <string>

#include "game/host/service_button.h"

namespace duskfall {

class MoreGameManager : public ServiceButton {
public:
    /// The click action: host method "MoreGame".
    void MoreGame();
    /// The host's answer.
    void setMoreGame(const std::string& value) { answered(value); }

    static void describe(ClassBuilder<MoreGameManager>& c);

protected:
    HostNames hostNames() const override { return {"SetMoreGame", "setMoreGame"}; }
    void clicked() override;
};

}  // namespace duskfall
