/*
 * Maps button operations to ADSS, which does the ad work, and to the scene manager for the home
 * page. Its own fields are only scene flags. The rewarded ad alone needs an order: the callback
 * goes into ADSS first, then the ad is requested.
 */
#include "game/host/show_ad.h"

#include "game/common/scene_names.h"
#include "game/common/store_keys.h"
#include "game/host/adss.h"
#include "platform/core/engine.h"
#include "platform/scene/scene_manager.h"

namespace duskfall {

namespace {
constexpr int kReward = 500;
}

void ShowAD::onEnable() {
    if (isEnableShow) ADSS::Ins(engine()).ShowCustomAd();
}

void ShowAD::ShowYS() { ADSS::Ins(engine()).ShowCustomAd(); }
void ShowAD::ShowCustomAd() { ADSS::Ins(engine()).ShowCustomAd(); }

void ShowAD::Show_JL() {
    ADSS& ads = ADSS::Ins(engine());
    // The engine outlives ADSS, which holds the callback.
    Prefs& store = prefs();
    // The balance is read when the reward arrives, so cash spent while the ad ran stays spent:
    // 1200 then becomes 1700. The callback captures the store, not this component, which may be
    // gone by then.
    ads.rewardCallback = [&store] { store.setInt(keys::Total_Cash, store.getInt(keys::Total_Cash) + kReward); };
    ads.ShowAD_JL();
}

void ShowAD::ShowTestJL() { ADSS::Ins(engine()).ShowTestJL(); }
void ShowAD::StartGame() { ADSS::Ins(engine()).StartGame(); }
void ShowAD::CleanPackageData() { ADSS::Ins(engine()).CleanPackageData(); }
void ShowAD::首页() { engine().scenes().loadScene(scenes::Home); }

void ShowAD::describe(ClassBuilder<ShowAD>& c) {
    c.field("isEnableShow", &ShowAD::isEnableShow);
    c.field("isAddTodesk", &ShowAD::isAddTodesk);
    c.field("isJLShow", &ShowAD::isJLShow);
    c.field("playGo", &ShowAD::playGo);
    c.method("ShowYS", &ShowAD::ShowYS);
    c.method("ShowCustomAd", &ShowAD::ShowCustomAd);
    c.method("Show_JL", &ShowAD::Show_JL);
    c.method("ShowTestJL", &ShowAD::ShowTestJL);
    c.method("StartGame", &ShowAD::StartGame);
    c.method("CleanPackageData", &ShowAD::CleanPackageData);
    c.method("AddToDesk", &ShowAD::AddToDesk);
    c.method("首页", &ShowAD::首页);
}

}  // namespace duskfall
