#pragma once
// The `duskfall` command line. Exit codes: 0 ok, 1 failure (one line on stderr),
// 2 usage; a `sim` run whose level was lost exits 3.

namespace duskfall {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitLoss = 3;

int runCli(int argc, char** argv);

}  // namespace duskfall
