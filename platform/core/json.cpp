/*
 * Turns JSON text into a Value tree and back. parseJson first scans the raw text for excessive
 * nesting, then lets nlohmann's SAX parser drive a builder that keeps a stack of open arrays and
 * objects. A finished container is moved into the one below it on the stack, and the outermost
 * value becomes the result. Every failure found on the way leaves as a JsonError thrown from
 * inside a callback. toJson goes the other way through an ordered_json tree, which the library
 * then prints.
 */
#include "platform/core/json.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace duskfall {

namespace {
using Json = nlohmann::ordered_json;

std::string lineColumn(std::string_view text, std::size_t byte) {
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

/// Where the text first opens more than kMaxJsonDepth arrays and objects, or npos.
/// Checked before parsing so that no reader of the result has to fear its depth.
std::size_t tooDeepAt(std::string_view text) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string and expose later
            // brackets to the count.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Depth 256 still passes; the 257th unclosed bracket is the one whose offset is
            // returned.
            if (++depth > kMaxJsonDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Without the depth check above, a stray closing bracket would wrap the unsigned
            // count. Mismatched brackets are left for the parser to report.
            --depth;
        }
    }
    return std::string_view::npos;
}

/// Builds a Value straight from the parser's events: no intermediate tree, members in
/// file order, and a key written twice in one object is an error naming it and where.
class ValueBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    // Keeps only a view for locating errors, so the text must outlive the builder.
    explicit ValueBuilder(std::string_view text) : text_(text) {}

    Value take() { return std::move(result_); }

    bool null() { return add(Value()); }
    bool boolean(bool b) { return add(Value(b)); }
    bool number_integer(number_integer_t i) { return add(Value(static_cast<std::int64_t>(i))); }
    bool number_unsigned(number_unsigned_t u) {
        // Int holds signed 64 bits: 9223372036854775807 stays an Int, while 9223372036854775808
        // becomes a double and may lose exact digits.
        if (u > static_cast<number_unsigned_t>(INT64_MAX)) return add(Value(static_cast<double>(u)));
        return add(Value(static_cast<std::int64_t>(u)));
    }
    bool number_float(number_float_t d, const string_t&) { return add(Value(d)); }
    bool string(string_t& s) { return add(Value(std::move(s))); }
    bool binary(binary_t&) { throw JsonError("binary values are not JSON"); }

    bool start_object(std::size_t) {
        open_.push_back({Value::object(), {}});
        return true;
    }
    // The key waits in its object's stack entry until the value is complete. A nested container
    // gets an entry of its own, so the key survives for add() and path().
    bool key(string_t& k) {
        open_.back().key = std::move(k);
        return true;
    }
    bool end_object() {
        // Must run before close() pops the object, because path() needs the whole stack to name
        // where the duplicate is.
        checkUniqueKeys(open_.back().value.members());
        return close();
    }
    bool start_array(std::size_t) {
        open_.push_back({Value::array(), {}});
        return true;
    }
    bool end_array() { return close(); }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        // nlohmann's position points one past the offending character.
        const std::size_t at = position > 0 ? position - 1 : 0;
        std::string what = e.what();
        // Drop the library's own prefixes ("[json.exception.parse_error.101] parse error
        // at line 1, column 2: "): the position is given once, counted our way.
        if (const auto end = what.find("] "); what.rfind("[json.exception.", 0) == 0 && end != std::string::npos)
            what = what.substr(end + 2);
        // The two prefixes are tested separately, since an out-of-range number has the bracketed
        // one but no "parse error at" part.
        if (const auto end = what.find(": "); what.rfind("parse error", 0) == 0 && end != std::string::npos)
            what = what.substr(end + 2);
        throw JsonError(lineColumn(text_, at) + ": " + what);
    }

private:
    struct Open {
        Value value;
        std::string key;  ///< of the member being read, in an object
    };

    // Puts a finished value where it belongs: the result when nothing is open, else the end of the
    // innermost array, or that object's members under the waiting key.
    bool add(Value v) {
        if (open_.empty()) {
            result_ = std::move(v);
        } else if (Open& top = open_.back(); top.value.isArray()) {
            top.value.asArray().push_back(std::move(v));
        } else {
            top.value.members().emplace_back(std::move(top.key), std::move(v));
        }
        return true;
    }

    bool close() {
        // Moved out before the pop destroys the entry; after it, add() finds the parent on top.
        Value done = std::move(open_.back().value);
        open_.pop_back();
        return add(std::move(done));
    }

    void checkUniqueKeys(const Value::Members& members) const {
        if (members.size() < 2) return;
        // Sorts pointers rather than members, which brings equal keys together while the object
        // keeps its file order.
        std::vector<const std::string*> keys;
        keys.reserve(members.size());
        for (const auto& m : members) keys.push_back(&m.first);
        std::sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
        const auto twice = std::adjacent_find(keys.begin(), keys.end(),
                                              [](const std::string* a, const std::string* b) { return *a == *b; });
        if (twice == keys.end()) return;
        const std::string where = path();
        throw JsonError("duplicate key \"" + **twice + "\"" + (where.empty() ? "" : " in " + where));
    }

    /// The JSON path of the innermost open value ("objects[2].components[0]").
    std::string path() const {
        std::string out;
        // Starts at 1 because the outermost value has no name; each step adds what the parent
        // calls its child.
        for (std::size_t i = 1; i < open_.size(); ++i) {
            const Open& parent = open_[i - 1];
            if (parent.value.isArray()) {
                // An element joins its array only when it closes, so the current size is the index
                // of the one still open: with two finished elements, it is [2].
                out += "[" + std::to_string(parent.value.size()) + "]";
            } else {
                if (!out.empty()) out += ".";
                out += parent.key;
            }
        }
        return out;
    }

    std::string_view text_;
    std::vector<Open> open_;
    Value result_;
};

// Recurses once per nesting level. The depth limit applies to parsed text only, so a Value
// assembled in code sets its own depth here.
Json toNlohmann(const Value& v) {
    switch (v.type()) {
        case Value::Type::Null: return nullptr;
        case Value::Type::Bool: return v.asBool();
        case Value::Type::Int: return v.asInt();
        case Value::Type::Number: return v.asNumber();
        case Value::Type::String: return v.asString();
        case Value::Type::Array: {
            Json a = Json::array();
            for (const auto& e : v.asArray()) a.push_back(toNlohmann(e));
            return a;
        }
        case Value::Type::Object: {
            // A Value's keys are unique already: append, rather than look each key up.
            Json o = Json::object();
            auto& members = o.get_ref<Json::object_t&>();
            members.reserve(v.size());
            for (const auto& [k, e] : v.members()) members.emplace_back(k, toNlohmann(e));
            return o;
        }
    }
    return nullptr;
}
}  // namespace

Value parseJson(std::string_view text) {
    if (const std::size_t at = tooDeepAt(text); at != std::string_view::npos)
        throw JsonError(lineColumn(text, at) + ": nested more than " + std::to_string(kMaxJsonDepth) +
                        " arrays and objects deep");
    ValueBuilder builder(text);
    // The returned bool is ignored because parse_error throws instead of returning false.
    Json::sax_parse(text.begin(), text.end(), &builder);
    return builder.take();
}

std::string toJson(const Value& value, bool pretty) {
    // An indent of -1 gives one line. Non-ASCII text is written as it is, and invalid UTF-8
    // becomes the replacement character instead of throwing.
    return toNlohmann(value).dump(pretty ? 2 : -1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace duskfall
