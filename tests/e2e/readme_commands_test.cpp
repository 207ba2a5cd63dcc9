// The README's commands, run as a newcomer would run them (with this build's binary
// in place of build/release/duskfall): they broke once without any test noticing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/run_binary.h"

namespace duskfall::test {
namespace {

const std::string kReadmeBinary = "build/release/duskfall";

/// The README's fenced `sh` blocks, in order, each as its text.
std::vector<std::string> shellBlocks() {
    std::istringstream in(readFile(std::filesystem::path(DUSKFALL_SOURCE_DIR) / "README.md"));
    std::vector<std::string> blocks;
    std::string line;
    bool inBlock = false;
    while (std::getline(in, line)) {
        if (!inBlock && line == "```sh") {
            inBlock = true;
            blocks.emplace_back();
        } else if (inBlock && line == "```") {
            inBlock = false;
        } else if (inBlock) {
            blocks.back() += line + "\n";
        }
    }
    return blocks;
}

/// The block's commands that run the binary, each from the binary on (a command that
/// installs and builds first keeps only its last step).
std::vector<std::string> binaryCommands(const std::string& block) {
    std::vector<std::string> out;
    std::istringstream in(block);
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with("#")) continue;
        const auto at = line.find(kReadmeBinary + " ");
        if (at != std::string::npos) out.push_back(line.substr(at + kReadmeBinary.size()));
    }
    return out;
}

std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

/// Runs `script` with bash in the source tree (the README's commands use paths from there).
BinaryRun runInSourceTree(const std::string& script, const std::filesystem::path& dir) {
    writeFile(dir / "script.sh", script);
    return runShell("cd " + quoted(DUSKFALL_SOURCE_DIR) + " && bash " + quoted(dir / "script.sh"));
}

TEST(ReadmeCommands, TheNewcomersCommandsPlayTheLevelAndTheStartAsTheySay) {
    const std::vector<std::string> blocks = shellBlocks();
    ASSERT_FALSE(blocks.empty());
    const std::vector<std::string> commands = binaryCommands(blocks.front());
    ASSERT_EQ(commands.size(), 2u) << blocks.front();
    TempDir dir;

    // House level 1 with the autopilot, to the result panel: exit code 0 won, 3 lost.
    const BinaryRun level = runInSourceTree(quoted(DUSKFALL_BINARY) + commands[0] + "\n", dir.path());
    EXPECT_TRUE(level.code == 0 || level.code == 3) << level.code << "\n" << level.out;
    EXPECT_TRUE(contains(level.out, "scene House")) << level.out;
    EXPECT_TRUE(contains(level.out, level.code == 0 ? "outcome win" : "outcome loss")) << level.out;

    // A new player's start ends at the mode selection.
    const BinaryRun start = runInSourceTree(quoted(DUSKFALL_BINARY) + commands[1] + "\n", dir.path());
    EXPECT_EQ(start.code, 0) << start.out;
    EXPECT_TRUE(contains(start.out, "scene Menuselect")) << start.out;
}

TEST(ReadmeCommands, AWeekOfSignInsGathersCoinsDayByDay) {
    std::string loop;
    for (const std::string& block : shellBlocks())
        if (contains(block, "a week of sign-ins")) loop = block;
    ASSERT_FALSE(loop.empty());
    TempDir dir;
    // Its files go to a folder of the test's own, not the shared /tmp.
    // (The folder first: the binary may itself live under /tmp.)
    const std::string script = "set -e\n" + replaceAll(replaceAll(loop, "/tmp/", dir.path().string() + "/"),
                                                       kReadmeBinary, quoted(DUSKFALL_BINARY));
    const BinaryRun run = runInSourceTree(script, dir.path());
    ASSERT_EQ(run.code, 0) << run.out;
    std::istringstream out(run.out);
    std::vector<int> coins;
    for (int c; out >> c;) coins.push_back(c);
    ASSERT_EQ(coins.size(), 8u) << run.out;  // one reading a day, eight days
    for (std::size_t i = 1; i < coins.size(); ++i) EXPECT_GT(coins[i], coins[i - 1]) << "day " << i;
}

}  // namespace
}  // namespace duskfall::test
