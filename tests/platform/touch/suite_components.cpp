/*
 * Passes the suite's component registry on to the touch fixture's registration.
 */
#include "tests/platform/touch/touch_fixture.h"
#include "tests/support/test_world.h"

namespace duskfall::test {

void registerSuiteComponents(ComponentRegistry& registry) { registerTouchSuiteClasses(registry); }

}  // namespace duskfall::test
