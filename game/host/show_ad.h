#pragma once
// ShowAD: put on buttons and panels of the publisher's screens; its operations are
// what the buttons bind to. With `isEnableShow`, enabling the object shows the custom
// ad. `Show_JL` shows a rewarded ad whose reward is 500 "Total_Cash" each time the
// host reports it watched.

#include <string>

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace duskfall {

class ShowAD : public Component {
public:
    /// Show the custom ad whenever the object is enabled.
    bool isEnableShow = false;
    // Set in scenes; no operation reads them.
    bool isAddTodesk = false;
    bool isJLShow = false;
    bool playGo = false;

    void ShowYS();
    void ShowCustomAd();
    /// Sets the reward (500 "Total_Cash") and calls "ShowAD_JL".
    void Show_JL();
    void ShowTestJL();
    void StartGame();
    void CleanPackageData();
    /// Does nothing.
    void AddToDesk() {}
    /// The home page: loads the scene "Home".
    void 首页();

    void onEnable() override;

    static void describe(ClassBuilder<ShowAD>& c);
};

}  // namespace duskfall
