/*
 * Shows the host's answer in a text widget or hides the object. The method name sent in onEnable
 * must equal the one registered in describe, or the answer finds no target.
 */
#include "game/host/game_name.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/host/host.h"
#include "platform/ui/text.h"

namespace duskfall {

namespace {
constexpr char kHidden[] = "-1";
}

void GameName::awake() {
    // A widget set in the scene wins; if the object has none either, setEmail drops the text
    // silently.
    if (!EmailNum) EmailNum = getComponent<Text>();
}

void GameName::onEnable() { Host::of(engine()).call("SetGameName", {gameObject().name(), "setEmail", TestValue}); }

void GameName::setEmail(const std::string& value) {
    if (value != kHidden) {
        if (EmailNum) EmailNum->setText(value);
        return;
    }
    log().info("隐藏" + gameObject().name());
    gameObject().setActive(false);
}

void GameName::describe(ClassBuilder<GameName>& c) {
    c.field("EmailNum", &GameName::EmailNum);
    c.field("TestValue", &GameName::TestValue);
    c.method("setEmail", &GameName::setEmail);
}

}  // namespace duskfall
