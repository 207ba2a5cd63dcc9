#include "game/host/host_registry.h"

#include "game/host/adss.h"
#include "game/host/area_ad_mgr.h"
#include "game/host/game_name.h"
#include "game/host/orbix_event_by_and.h"
#include "game/host/orbix_event_by_and_mgr.h"
#include "game/host/show_ad.h"

namespace duskfall {

void registerHostComponents(ComponentRegistry& registry) {
    registry.add<ADSS>("ADSS");
    registry.add<ShowAD>("ShowAD");
    registry.add<GameName>("GameName");
    registry.add<OrbixEventByAnd>("OrbixEventByAnd");
    registry.add<OrbixEventByAndMgr>("OrbixEventByAndMgr");
    registry.add<AreaAdMgr>("AreaAdMgr");
}

}  // namespace duskfall
