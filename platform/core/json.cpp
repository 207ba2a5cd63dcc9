#include "platform/core/json.h"

#include <nlohmann/json.hpp>

namespace duskfall {

namespace {
using Json = nlohmann::ordered_json;

Value fromJson(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return Value();
        case Json::value_t::boolean: return Value(j.get<bool>());
        case Json::value_t::number_integer: return Value(j.get<std::int64_t>());
        case Json::value_t::number_unsigned: {
            const auto u = j.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(INT64_MAX)) return Value(static_cast<double>(u));
            return Value(static_cast<std::int64_t>(u));
        }
        case Json::value_t::number_float: return Value(j.get<double>());
        case Json::value_t::string: return Value(j.get<std::string>());
        case Json::value_t::array: {
            Value::Array a;
            a.reserve(j.size());
            for (const auto& e : j) a.push_back(fromJson(e));
            return Value(std::move(a));
        }
        case Json::value_t::object: {
            Value::Members m;
            m.reserve(j.size());
            for (const auto& [k, v] : j.items()) {
                for (const auto& existing : m)
                    if (existing.first == k) throw JsonError("duplicate key \"" + k + "\"");
                m.emplace_back(k, fromJson(v));
            }
            return Value(std::move(m));
        }
        default: throw JsonError("unsupported JSON value");
    }
}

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
            Json o = Json::object();
            for (const auto& [k, e] : v.members()) o[k] = toNlohmann(e);
            return o;
        }
    }
    return nullptr;
}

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
}  // namespace

Value parseJson(std::string_view text) {
    Json j;
    try {
        j = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        // nlohmann's byte index points one past the offending character.
        const std::size_t at = e.byte > 0 ? e.byte - 1 : 0;
        std::string what = e.what();
        const auto colon = what.find("parse error");
        throw JsonError(lineColumn(text, at) + ": " + (colon == std::string::npos ? what : what.substr(colon)));
    }
    return fromJson(j);
}

std::string toJson(const Value& value, bool pretty) {
    return toNlohmann(value).dump(pretty ? 2 : -1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace duskfall
