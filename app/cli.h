#pragma once
// The `duskfall` command line. Exit codes: 0 ok, 1 failure (one line on stderr),
// 2 usage; `sim` runs may add their own outcome codes.

namespace duskfall {

int runCli(int argc, char** argv);

}  // namespace duskfall
