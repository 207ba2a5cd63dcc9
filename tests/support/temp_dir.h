#pragma once
// TempDir: a fresh, empty folder under the system's temporary directory, removed with
// everything in it when the object goes. Names are unique per process and call, so
// parallel test programs never share one.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace duskfall::test {

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "duskfall") {
        static std::atomic<int> counter{0};
        std::random_device random;
        std::string name = prefix;
        name += "-";
        name += std::to_string(::getpid());
        name += "-";
        name += std::to_string(counter++);
        name += "-";
        name += std::to_string(random());
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace duskfall::test
