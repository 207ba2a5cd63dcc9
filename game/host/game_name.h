#pragma once
// GameName: the game's display name on a publisher screen, as the host tells it.
//
// Each time it is enabled it asks the host ("SetGameName" with its own object's name,
// the answer method "setEmail" and `TestValue`). The answer "setEmail" shows its
// value in `EmailNum`, an empty one too; "-1" logs "隐藏" followed by the object's name
// and deactivates the object. Without an answer the element keeps its scene state.

#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"

namespace duskfall {

class Text;

class GameName : public Component {
public:
    /// The rich-text widget that shows the name; the own object's when unset.
    Ref<Text> EmailNum;
    /// Passed to the host with the request.
    std::string TestValue = "-1";

    /// The host's answer.
    void setEmail(const std::string& value);

    void awake() override;
    void onEnable() override;

    static void describe(ClassBuilder<GameName>& c);
};

}  // namespace duskfall
