#pragma once
// Splansh2024: the splash screen. When it starts it switches the engine's log output
// off for the rest of the process (the run's trace still keeps the silenced lines,
// see platform/core/log.h). The first showing in a process reveals the privacy-policy
// panel, the child "policy", after 3 s of scaled time; every later showing hides the
// splash object at once.

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace duskfall {

class Splansh2024 : public Component {
public:
    /// Process-wide: the splash has been shown once.
    static bool& isNoFirst(Engine& engine);

    /// Logs "policyShow" and activates the child "policy".
    void policyShow();

    void start() override;

    static void describe(ClassBuilder<Splansh2024>& c);
};

}  // namespace duskfall
