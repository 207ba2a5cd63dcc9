#pragma once
// ADSS: the game's one call point into the host activity, and the holder of the
// reward callback. One per engine, through `Ins` (object "ADSS", kept across loads).
//
// Every call goes out through the host bridge by method name without arguments and
// never reports failure. The host's answer "RVCallBack" (to object "ADSS", once a
// rewarded ad has been watched) runs `rewardCallback` if one is set; the callback is
// not cleared, so every further "RVCallBack" runs it again.
//
// Host methods: "ShowAD_YS" (custom ad), "ShowAD_JL" (rewarded ad), "ShowTestJL",
// "StartGame", "CleanPackageData", "GameExit", "ShowAD_Panel".

#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace duskfall {

class ADSS : public Component {
public:
    static constexpr const char* kClassName = "ADSS";

    /// Run by each "RVCallBack"; none at first.
    std::function<void()> rewardCallback;

    /// The engine's instance, made on first use.
    static ADSS& Ins(Engine& engine);

    /// Calls host method `name` with no arguments.
    void ShowAD(const std::string& name);
    void ShowCustomAd();
    void ShowAD_JL();
    void ShowRewardVideoAd() { ShowAD_JL(); }
    void ShowTestJL();
    void StartGame();
    void CleanPackageData();
    void GameExit();
    void ShowAD_Panel();

    /// The host's answer after a rewarded ad; its value is not read.
    void RVCallBack();

    static void describe(ClassBuilder<ADSS>& c);
};

}  // namespace duskfall
