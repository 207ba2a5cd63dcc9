#pragma once
// Small builders the flow tests share: NPC templates for the spawners, a sound asset,
// a recorder of store writes, and the scenes the loading scene and result panel open.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/enemies/ai.h"
#include "game/enemies/character_damage.h"
#include "game/level/loading.h"
#include "platform/core/engine.h"
#include "platform/media/audio_clip.h"
#include "platform/scene/scene_manager.h"
#include "tests/support/test_world.h"

namespace duskfall::test {

/// A scene template of an NPC: a brain and a health component with `hitPoints`
/// as its scene value. `configure` sets the brain's kind flags.
inline GameObject* makeNpcTemplate(TestWorld& w, const std::string& name, float hitPoints = 500,
                                   const std::function<void(AI&)>& configure = {}) {
    GameObject* t = w->createObjectIn(*w->activeScene(), name, nullptr, /*asTemplate=*/true);
    AI* brain = t->addComponent<AI>();
    auto* health = t->addComponent<CharacterDamage>();
    health->initialHitPoints = hitPoints;
    if (configure) configure(*brain);
    return t;
}

/// A sound asset owned by the engine.
inline const AudioClip* makeClip(TestWorld& w, const std::string& name, float length = 1) {
    AudioClip& clip = w->assets().emplace<AudioClip>(name);
    clip.length = length;
    return &clip;
}

/// Every store write from the moment it is made, in order.
struct StoreWrites {
    std::shared_ptr<std::vector<std::pair<std::string, std::int32_t>>> writes =
        std::make_shared<std::vector<std::pair<std::string, std::int32_t>>>();

    explicit StoreWrites(TestWorld& w) {
        auto out = writes;
        w->prefs().addObserver([out](const std::string& key, const PrefValue& value) {
            if (value.kind == PrefValue::Kind::Int) out->emplace_back(key, value.intValue);
        });
    }
    void clear() { writes->clear(); }
    const std::vector<std::pair<std::string, std::int32_t>>& all() const { return *writes; }
};

/// The level scene of each map 0..12, written out as the build list has them (the
/// tests' own copy, not the game's table).
inline const char* const levelScenes[] = {"House",        "Office",       "Supermarket", "Cafeteria", "Gallery",
                                          "urban",        "bunker",       "cementery",   "space",     "totalbank",
                                          "totalpirates", "totalwestern", "morvahouse"};

/// Every level scene and "Menuselect" as empty scenes, and "Loading" with its component.
inline void defineFlowScenes(TestWorld& w) {
    for (const char* name : levelScenes) w.defineScene(name, [](SceneBuild& s) { s.make("Level"); });
    w.defineScene("Menuselect", [](SceneBuild& s) { s.make("Menu"); });
    w.defineScene("Loading", [](SceneBuild& s) { s.add<Loading>(s.make("Loader")); });
}

inline std::string activeScene(TestWorld& w) { return w->scenes().activeSceneName(); }

}  // namespace duskfall::test
