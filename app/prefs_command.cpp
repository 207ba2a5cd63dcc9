#include "app/prefs_command.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>

namespace duskfall {

void addPrefsCommand(CLI::App& app, PrefsOptions& o) {
    CLI::App* prefs = app.add_subcommand("prefs", "Inspect or edit a preference store file");
    prefs->add_option("--prefs", o.store.path, "Store file (default: $DUSKFALL_PREFS or the user data folder)");
    prefs->require_subcommand(1);
    prefs->add_subcommand("list", "Print every key and value")->callback([&o] { o.action = "list"; });
    CLI::App* get = prefs->add_subcommand("get", "Print one value");
    get->add_option("key", o.key)->required();
    get->callback([&o] { o.action = "get"; });
    CLI::App* set = prefs->add_subcommand("set", "Write one value (an integer unless --string)");
    set->add_option("key", o.key)->required();
    set->add_option("value", o.value)->required();
    set->add_flag("--string", o.asString, "Store the value as a string");
    set->callback([&o] { o.action = "set"; });
    CLI::App* unset = prefs->add_subcommand("unset", "Remove one key");
    unset->add_option("key", o.key)->required();
    unset->callback([&o] { o.action = "unset"; });
}

namespace {
std::string show(const PrefValue& v) {
    if (v.kind == PrefValue::Kind::Int) return std::to_string(v.intValue);
    std::string quoted = "\"";
    for (char c : v.stringValue) quoted += (c == '"' || c == '\\') ? std::string("\\") + c : std::string(1, c);
    return quoted + "\"";
}
}  // namespace

int runPrefs(const PrefsOptions& o) {
    auto store = openStore(o.store);
    if (o.action == "list") {
        for (const std::string& key : store->keys())
            if (auto v = store->get(key)) std::printf("%s = %s\n", key.c_str(), show(*v).c_str());
        return 0;
    }
    if (o.action == "get") {
        auto v = store->get(o.key);
        if (!v) throw CommandError("no key \"" + o.key + "\" in the store (the game reads it as 0)");
        std::printf("%s\n", show(*v).c_str());
        return 0;
    }
    if (o.action == "set") {
        if (o.asString) {
            store->setString(o.key, o.value);
            return 0;
        }
        std::int32_t number = 0;
        const char* end = o.value.data() + o.value.size();
        auto [ptr, ec] = std::from_chars(o.value.data(), end, number);
        if (ec != std::errc() || ptr != end)
            throw CommandError("\"" + o.value + "\" is not a 32-bit integer (use --string for text)");
        store->setInt(o.key, number);
        return 0;
    }
    if (o.action == "unset") {
        if (!store->remove(o.key)) throw CommandError("no key \"" + o.key + "\" in the store");
        return 0;
    }
    throw CommandError("unknown prefs action");
}

}  // namespace duskfall
