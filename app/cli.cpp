#include "app/cli.h"

namespace duskfall {

int runCli(int, char**) { return 0; }

}  // namespace duskfall
