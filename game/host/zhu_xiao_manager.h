#pragma once
// ZhuXiaoManager: the account-deletion button of the publisher's screens. Enabling
// asks the host with "SetZhuXiao" (own object name, "setZhuXiao", `TestValue`); the
// answer `setZhuXiao` "-1" hides it (see service_button.h). Its click action asks
// the host, through ADSS, to clear the app's data ("CleanPackageData").

#include <string>

#include "game/host/service_button.h"

namespace duskfall {

class ZhuXiaoManager : public ServiceButton {
public:
    /// The host's answer.
    void setZhuXiao(const std::string& value) { answered(value); }

    static void describe(ClassBuilder<ZhuXiaoManager>& c);

protected:
    HostNames hostNames() const override { return {"SetZhuXiao", "setZhuXiao"}; }
    void clicked() override;
};

}  // namespace duskfall
