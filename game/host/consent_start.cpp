/*
 * Leads from the consent screen to the policy scene or on into the game. start names OpenPolicy by
 * text for the delayed call, and describe registers it under the same text, so the two strings
 * must stay equal.
 */
#include "game/host/consent_start.h"

#include "game/common/scene_names.h"
#include "platform/core/engine.h"
#include "platform/scene/scene_manager.h"

namespace duskfall {

namespace {
constexpr double kPolicyDelay = 2.0;
constexpr int kGameScene = 2;  // build index of the scene the game goes on with
}  // namespace

void ConsentStart::start() {
    if (m_index == 0) invoke("OpenPolicy", kPolicyDelay);
}

void ConsentStart::OpenPolicy() { engine().scenes().loadScene(scenes::Policy); }

void ConsentStart::Agree() {
    log().info("Agree: loading scene " + std::to_string(kGameScene));
    // Must follow the info line above, which would otherwise be lost with the log switched off.
    log().setEnabled(false);
    engine().scenes().loadScene(kGameScene);
}

void ConsentStart::describe(ClassBuilder<ConsentStart>& c) {
    c.field("m_index", &ConsentStart::m_index);
    c.method("OpenPolicy", &ConsentStart::OpenPolicy);
    c.method("Agree", &ConsentStart::Agree);
    c.method("Refuse", &ConsentStart::Refuse);
    c.looksUp(Lookup::scene(std::string(scenes::Policy)));
}

}  // namespace duskfall
