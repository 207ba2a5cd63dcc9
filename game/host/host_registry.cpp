/*
 * Ties the host-side component classes to the strings under which scene files name them, through
 * one function that fills the registry it is given.
 */
#include "game/host/host_registry.h"

#include "game/host/ad_more.h"
#include "game/host/adss.h"
#include "game/host/area_ad_mgr.h"
#include "game/host/consent_start.h"
#include "game/host/email_manager.h"
#include "game/host/game_name.h"
#include "game/host/home_src.h"
#include "game/host/hu_yan.h"
#include "game/host/more_game_manager.h"
#include "game/host/orbix_event_by_and.h"
#include "game/host/orbix_event_by_and_mgr.h"
#include "game/host/policy_manager.h"
#include "game/host/show_ad.h"
#include "game/host/splansh2024.h"
#include "game/host/zhu_xiao_manager.h"

namespace duskfall {

void registerHostComponents(ComponentRegistry& registry) {
    // The string, not the class, is what a scene file holds, so renaming a class must leave its
    // string as it is.
    registry.add<ADSS>("ADSS");
    registry.add<ShowAD>("ShowAD");
    registry.add<GameName>("GameName");
    registry.add<OrbixEventByAnd>("OrbixEventByAnd");
    registry.add<OrbixEventByAndMgr>("OrbixEventByAndMgr");
    registry.add<AreaAdMgr>("AreaAdMgr");
    // The publisher's screens: splash, eye rest, home, service elements, consent,
    // incentives.
    registry.add<Splansh2024>("Splansh2024");
    registry.add<HuYan>("HuYan");
    registry.add<homeSrc>("homeSrc");
    registry.add<EmailManager>("EmailManager");
    // This class and the next two derive from ServiceButton, which is abstract and so has no entry
    // of its own.
    registry.add<PolicyManager>("PolicyManager");
    registry.add<MoreGameManager>("MoreGameManager");
    registry.add<ZhuXiaoManager>("ZhuXiaoManager");
    registry.add<ConsentStart>("ConsentStart");
    registry.add<AdMore>("AdMore");
}

}  // namespace duskfall
