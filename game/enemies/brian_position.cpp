/*
 * Switches on one prepared set-up when the component wakes, chosen by a random draw or, on level
 * 1, by a fixed position in the list.
 */
#include "game/enemies/brian_position.h"

#include "game/common/store_keys.h"
#include "platform/core/random.h"
#include "platform/prefs/prefs.h"

namespace duskfall {

namespace {

/// Level 1 always stages brian at this set-up.
constexpr int kFirstLevelSetUp = 1;

}  // namespace

void BrianPosition::awake() {
    if (Brian.empty()) return;
    index = random().range(0, static_cast<int>(Brian.size()));
    const int chosen = prefs().getInt(keys::Level) == 1 ? kFirstLevelSetUp : index;
    // Level 1 with a single entry stops here, since 1 >= 1. The draw stays in index even when
    // level 1 overrides it.
    if (chosen >= static_cast<int>(Brian.size())) return;
    if (Brian[static_cast<std::size_t>(chosen)]) Brian[static_cast<std::size_t>(chosen)]->setActive(true);
}

void BrianPosition::describe(ClassBuilder<BrianPosition>& c) {
    c.field("Brian", &BrianPosition::Brian);
    c.field("index", &BrianPosition::index);
}

}  // namespace duskfall
