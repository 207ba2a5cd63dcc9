/*
 * Routes the button's click to ADSS instead of calling the host itself.
 */
#include "game/host/zhu_xiao_manager.h"

#include "game/host/adss.h"

namespace duskfall {

void ZhuXiaoManager::clicked() { ADSS::Ins(engine()).CleanPackageData(); }

void ZhuXiaoManager::describe(ClassBuilder<ZhuXiaoManager>& c) {
    c.inherit<ServiceButton>();
    c.method("setZhuXiao", &ZhuXiaoManager::setZhuXiao);
}

}  // namespace duskfall
