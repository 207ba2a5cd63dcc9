/*
 * Binds nine component classes to fixed string names in the caller's registry, keeping no state of
 * its own. Five of them, CharacterDamage through EdgeClimbTriggerActivate, are also added under
 * the same names by registerEnemyComponents, so a renamed class has to change in both lists.
 */
#include "game/enemies/damage_registry.h"

#include "game/enemies/brian_position.h"
#include "game/enemies/character_damage.h"
#include "game/enemies/edge_climb_trigger_activate.h"
#include "game/enemies/location_damage.h"
#include "game/enemies/screamslow.h"
#include "game/level/gold_text.h"
#include "game/level/goldtext2.h"
#include "game/level/score.h"
#include "game/level/scoreheadshot.h"

namespace duskfall {

void registerDamageComponents(ComponentRegistry& registry) {
    registry.add<CharacterDamage>("CharacterDamage");
    registry.add<LocationDamage>("LocationDamage");
    registry.add<BrianPosition>("BrianPosition");
    registry.add<Screamslow>("Screamslow");
    registry.add<EdgeClimbTriggerActivate>("EdgeClimbTriggerActivate");
    registry.add<GoldText>("GoldText");
    registry.add<Goldtext2>("Goldtext2");
    registry.add<Score>("Score");
    registry.add<Scoreheadshot>("Scoreheadshot");
}

}  // namespace duskfall
