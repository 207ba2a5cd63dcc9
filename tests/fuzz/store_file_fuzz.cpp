// A database file as the store finds it: opened (a damaged file is moved aside and a
// new store started), read, written and reopened. Every fault must be a
// PreferenceStoreError, and what a write acknowledged must read back.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/prefs/preference_store.h"
#include "tests/fuzz/fuzz_support.h"

using namespace duskfall;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path folder = fuzz::scratchFolder() / "store";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / "prefs.db";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        OpenedStore opened = openPreferenceStore(file, DamagedStorePolicy::StartEmpty);
        PreferenceStore& store = *opened.store;
        for (const std::string& key : store.keys()) (void)store.get(key);
        store.setInt("Level", 7);
        store.setString("beforeTime", "123");
        opened.store.reset();
        SqlitePreferenceStore reopened(file);
        if (reopened.getInt("Level") != 7 || reopened.getString("beforeTime") != "123") std::abort();
    } catch (const PreferenceStoreError&) {}
    return 0;
}
