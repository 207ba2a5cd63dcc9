#include "tests/support/test_world.h"

namespace duskfall::test {

// The host suite builds its objects from Recorder and Marker alone.
void registerSuiteComponents(ComponentRegistry&) {}

}  // namespace duskfall::test
