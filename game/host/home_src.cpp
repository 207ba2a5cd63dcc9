#include "game/host/home_src.h"

#include <cstdint>
#include <string>

#include "game/common/store_keys.h"
#include "platform/core/engine.h"
#include "platform/scene/scene_manager.h"

namespace duskfall {

void homeSrc::开始游戏() {
    // Widened first: the largest stored level still names a number, not an overflow.
    const std::int64_t next = std::int64_t{prefs().getInt(keys::Level)} + 1;
    engine().scenes().loadScene(std::to_string(next));
}

void homeSrc::describe(ClassBuilder<homeSrc>& c) { c.method("开始游戏", &homeSrc::开始游戏); }

}  // namespace duskfall
