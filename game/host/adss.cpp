/*
 * Forwards game requests to the host as bare method names, with ShowAD as the single step that
 * touches the bridge. The way back runs through the reflection table: the host names RVCallBack,
 * which runs the stored callback.
 */
#include "game/host/adss.h"

#include "game/common/singleton.h"
#include "platform/host/host.h"

namespace duskfall {

ADSS& ADSS::Ins(Engine& engine) { return findOrCreateSingleton<ADSS>(engine); }

void ADSS::ShowAD(const std::string& name) { Host::of(engine()).call(name); }
void ADSS::ShowCustomAd() { ShowAD("ShowAD_YS"); }
void ADSS::ShowAD_JL() { ShowAD("ShowAD_JL"); }
void ADSS::ShowTestJL() { ShowAD("ShowTestJL"); }
void ADSS::StartGame() { ShowAD("StartGame"); }
void ADSS::CleanPackageData() { ShowAD("CleanPackageData"); }
void ADSS::GameExit() { ShowAD("GameExit"); }
void ADSS::ShowAD_Panel() { ShowAD("ShowAD_Panel"); }

void ADSS::RVCallBack() {
    // Calling an empty std::function throws, and an answer can arrive before a callback has been
    // set.
    if (rewardCallback) rewardCallback();
}

void ADSS::describe(ClassBuilder<ADSS>& c) {
    c.method("ShowAD", &ADSS::ShowAD);
    c.method("ShowCustomAd", &ADSS::ShowCustomAd);
    c.method("ShowAD_JL", &ADSS::ShowAD_JL);
    c.method("ShowRewardVideoAd", &ADSS::ShowRewardVideoAd);
    c.method("ShowTestJL", &ADSS::ShowTestJL);
    c.method("StartGame", &ADSS::StartGame);
    c.method("CleanPackageData", &ADSS::CleanPackageData);
    c.method("GameExit", &ADSS::GameExit);
    c.method("ShowAD_Panel", &ADSS::ShowAD_Panel);
    // The host addresses this method by text, so the string must stay as it is even if the C++
    // name changes.
    c.method("RVCallBack", &ADSS::RVCallBack);
}

}  // namespace duskfall
