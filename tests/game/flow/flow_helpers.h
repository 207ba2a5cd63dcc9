#pragma once
// Small builders the flow tests share: NPC templates for the spawners, a sound asset,
// and a recorder of store writes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/enemies/ai.h"
#include "game/enemies/character_damage.h"
#include "platform/core/engine.h"
#include "platform/media/audio_clip.h"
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

}  // namespace duskfall::test
