/*
 * Shows the splash once per process and switches it off on later starts, using a flag in the
 * engine's process state.
 */
#include "game/host/splansh2024.h"

#include "platform/core/engine.h"

namespace duskfall {

namespace {
constexpr double kPolicyDelay = 3.0;
constexpr char kPolicyPanel[] = "policy";

struct SplashState {
    bool isNoFirst = false;
};
}  // namespace

bool& Splansh2024::isNoFirst(Engine& engine) { return engine.processState<SplashState>().isNoFirst; }

void Splansh2024::start() {
    log().setEnabled(false);
    bool& shown = isNoFirst(engine());
    if (shown) {
        gameObject().setActive(false);
        return;
    }
    // `shown` is a reference, so this marks the whole process, not a local copy.
    shown = true;
    log().info("!isNoFirst");
    // Invoked by name, so `describe` has to register the method under that same string.
    invoke("policyShow", kPolicyDelay);
}

void Splansh2024::policyShow() {
    log().info("policyShow");
    if (Transform* panel = transform().find(kPolicyPanel)) panel->gameObject().setActive(true);
}

void Splansh2024::describe(ClassBuilder<Splansh2024>& c) {
    c.method("policyShow", &Splansh2024::policyShow);
    c.looksUp(Lookup::child(kPolicyPanel));
}

}  // namespace duskfall
