#pragma once
// ConsentStart: the consent screen's buttons. On the screen with `m_index` 0 it opens
// the privacy-policy scene "Policy" 2 s (scaled time) after it starts; with any other
// `m_index` it waits for its buttons.
//
//   OpenPolicy  load "Policy" at once
//   Agree       log the scene change, switch the log off for the rest of the process
//               and load the scene of build index 2 at once (the game's title)
//   Refuse      nothing

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace duskfall {

class ConsentStart : public Component {
public:
    /// 0 on the consent screen that opens the policy by itself.
    int m_index = 0;

    void OpenPolicy();
    void Agree();
    void Refuse() {}

    void start() override;

    static void describe(ClassBuilder<ConsentStart>& c);
};

}  // namespace duskfall
