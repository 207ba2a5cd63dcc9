/*
 * Forwards the button's click to the host by method name.
 */
#include "game/host/more_game_manager.h"

#include "platform/host/host.h"

namespace duskfall {

void MoreGameManager::MoreGame() { Host::of(engine()).call("MoreGame"); }

void MoreGameManager::clicked() { MoreGame(); }

void MoreGameManager::describe(ClassBuilder<MoreGameManager>& c) {
    c.inherit<ServiceButton>();
    // The name has to equal the reply in `hostNames`, by which the host answers.
    c.method("setMoreGame", &MoreGameManager::setMoreGame);
    c.method("MoreGame", &MoreGameManager::MoreGame);
}

}  // namespace duskfall
