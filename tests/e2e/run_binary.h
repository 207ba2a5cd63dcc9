#pragma once
// Runs the duskfall binary as a process for the end-to-end suites.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace duskfall::test {

struct BinaryRun {
    int code = -1;    ///< the exit code, -1 when the process did not exit normally
    std::string out;  ///< stdout and stderr together
};

/// A shell command line, its stdout and stderr together.
inline BinaryRun runShell(const std::string& commandLine) {
    const std::string cmd = commandLine + " 2>&1";
    BinaryRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

/// `duskfall <args>` through the shell (quote paths with `quoted`).
inline BinaryRun runDuskfall(const std::string& args) { return runShell(std::string(DUSKFALL_BINARY) + " " + args); }

inline std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

inline void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Whether `text` (a run's output, a trace) has `part` in it.
inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace duskfall::test
