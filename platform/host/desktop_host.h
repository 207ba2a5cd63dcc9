#pragma once
// DesktopHost: the host activity of a build without the publisher's shell (the window
// build). It shows no ads, so nothing is ever rewarded, and answers the calls that ask
// for a compliance text, (object name, answer method, test value), at once (between
// this frame and the next) to that object with that method:
//   - with the store's string "duskfall.host.<answer method>" when it is set
//     ("duskfall.host.setEmail" = "help@example.org" shows that e-mail line;
//     "-1" hides the element),
//   - else with the call's own test value (the game passes "-1": hidden, and the
//     host-released scene events go off).
// Edit the settings with `duskfall prefs set duskfall.host.setEmail "..." --string`.

#include <string>
#include <string_view>

#include "platform/host/host.h"

namespace duskfall {

class Prefs;

class DesktopHost final : public HostBackend {
public:
    /// The store key that sets the answer to `answerMethod`.
    static std::string settingKey(std::string_view answerMethod);

    explicit DesktopHost(Prefs& prefs) : prefs_(prefs) {}
    void call(const HostCall& call, HostAnswers& answers) override;

private:
    Prefs& prefs_;
};

}  // namespace duskfall
