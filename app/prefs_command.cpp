/*
 * Inspects and edits a preference store from the command line. Parsing records the chosen action
 * and its arguments in a PrefsOptions; runPrefs then opens the store and carries that action out,
 * reporting failures as CommandError. Values and keys are escaped before they are listed, so each
 * entry stays on one line of standard output.
 */
#include "app/prefs_command.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>

namespace duskfall {

void addPrefsCommand(CLI::App& app, PrefsOptions& o) {
    CLI::App* prefs = app.add_subcommand("prefs", "Inspect or edit a preference store file");
    prefs->add_option("--prefs", o.store.path, "Store file (default: $DUSKFALL_PREFS or the user data folder)");
    prefs->add_flag("--reset-damaged-store", o.store.resetDamaged, "Move a damaged store aside and start empty");
    // Exactly one action must follow, so a bare `prefs` is refused by the parser.
    prefs->require_subcommand(1);
    // The callbacks only note the action's name; the work waits for runPrefs. They capture `o` by
    // reference, so it must live until parsing is done.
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
/// Bytes as one printable line: control characters (a NUL too) are escaped, so a
/// value is never cut short or spread over lines.
std::string escaped(const std::string& text, bool quotes) {
    std::string out;
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the `< 0x20` test
        // below. As unsigned they do not, so UTF-8 text comes out unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || (quotes && c == '"')) {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (byte < 0x20 || byte == 0x7f) {
            static constexpr char kHex[] = "0123456789abcdef";
            // Two hex digits, high half first: byte 0x1b is written as \x1b.
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

// Quotes tell the kinds apart: the integer 5 prints as 5, the string as "5".
std::string show(const PrefValue& v) {
    if (v.kind == PrefValue::Kind::Int) return std::to_string(v.intValue);
    return "\"" + escaped(v.stringValue, true) + "\"";
}

void printLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}
}  // namespace

int runPrefs(const PrefsOptions& o) {
    std::string notice;
    auto store = openStore(o.store, &notice);
    // The notice goes to standard error, which keeps standard output to the data alone for scripts
    // that read it.
    if (!notice.empty()) std::fprintf(stderr, "duskfall: %s\n", notice.c_str());
    if (o.action == "list") {
        for (const std::string& key : store->keys())
            if (auto v = store->get(key)) printLine(escaped(key, false) + " = " + show(*v));
        return 0;
    }
    if (o.action == "get") {
        auto v = store->get(o.key);
        if (!v) throw CommandError("no key \"" + escaped(o.key, true) + "\" in the store (the game reads it as 0)");
        printLine(show(*v));
        return 0;
    }
    if (o.action == "set") {
        if (o.asString) {
            store->setString(o.key, o.value);
            return 0;
        }
        // The whole text must be one number in range. "12a" stops at the a, so ptr is not at the
        // end; "2147483648" is out of range; an empty text, a leading space or a plus sign gives
        // an error too. The store is written only after this check.
        std::int32_t number = 0;
        const char* end = o.value.data() + o.value.size();
        auto [ptr, ec] = std::from_chars(o.value.data(), end, number);
        if (ec != std::errc() || ptr != end)
            throw CommandError("\"" + o.value + "\" is not a 32-bit integer (use --string for text)");
        store->setInt(o.key, number);
        return 0;
    }
    if (o.action == "unset") {
        // Removing a key that is not there is an error, so a mistyped name does not pass for
        // success.
        if (!store->remove(o.key)) throw CommandError("no key \"" + o.key + "\" in the store");
        return 0;
    }
    throw CommandError("unknown prefs action");
}

}  // namespace duskfall
