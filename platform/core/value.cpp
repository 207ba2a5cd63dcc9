/*
 * Reads and edits the variant behind Value. The type tag is the variant's index, so accessors
 * branch on type() and then take the matching alternative. Objects are vectors of pairs, so find
 * and set scan them linearly.
 */
#include "platform/core/value.h"

#include <stdexcept>

namespace duskfall {

const char* Value::typeName() const {
    switch (type()) {
        case Type::Null: return "null";
        case Type::Bool: return "boolean";
        case Type::Int: return "integer";
        case Type::Number: return "number";
        case Type::String: return "string";
        case Type::Array: return "array";
        case Type::Object: return "object";
    }
    return "?";
}

// A number is cut toward zero: 2.9 gives 2, -2.9 gives -2. It must fit 64 bits.
std::int64_t Value::asInt() const {
    if (type() == Type::Int) return std::get<std::int64_t>(data_);
    if (type() == Type::Number) return static_cast<std::int64_t>(std::get<double>(data_));
    throw std::bad_variant_access();
}

double Value::asNumber() const {
    if (type() == Type::Number) return std::get<double>(data_);
    if (type() == Type::Int) return static_cast<double>(std::get<std::int64_t>(data_));
    throw std::bad_variant_access();
}

const Value* Value::find(const std::string& key) const {
    if (!isObject()) return nullptr;
    for (const auto& [k, v] : members())
        if (k == key) return &v;
    return nullptr;
}

Value& Value::set(const std::string& key, Value v) {
    // Only null converts; on other non-objects members() throws std::bad_variant_access.
    if (isNull()) data_ = Members{};
    auto& m = members();
    for (auto& [k, old] : m)
        if (k == key) return old = std::move(v);
    // Growth may move the members, invalidating references from earlier set or find calls.
    m.emplace_back(key, std::move(v));
    return m.back().second;
}

std::size_t Value::size() const {
    if (isArray()) return asArray().size();
    if (isObject()) return members().size();
    return 0;
}

}  // namespace duskfall
