#pragma once
// A small dynamic value (null, bool, integer, number, string, array, object): what
// scene files, message arguments from data, traces and replies are read into, so that
// no JSON library appears in an engine header.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace duskfall {

class Value {
public:
    using Array = std::vector<Value>;
    /// Members keep the order they were written in.
    using Members = std::vector<std::pair<std::string, Value>>;

    enum class Type { Null, Bool, Int, Number, String, Array, Object };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : data_(b) {}
    Value(int i) : data_(std::int64_t{i}) {}
    Value(std::int64_t i) : data_(i) {}
    Value(double d) : data_(d) {}
    Value(float f) : data_(double{f}) {}
    Value(const char* s) : data_(std::string(s)) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(Array a) : data_(std::move(a)) {}
    Value(Members m) : data_(std::move(m)) {}

    static Value object(Members m = {}) { return Value(std::move(m)); }
    static Value array(Array a = {}) { return Value(std::move(a)); }

    Type type() const { return static_cast<Type>(data_.index()); }
    const char* typeName() const;
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInt() const { return type() == Type::Int; }
    /// True for integers and numbers.
    bool isNumber() const { return type() == Type::Int || type() == Type::Number; }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }

    bool asBool() const { return std::get<bool>(data_); }
    std::int64_t asInt() const;
    double asNumber() const;
    const std::string& asString() const { return std::get<std::string>(data_); }
    const Array& asArray() const { return std::get<Array>(data_); }
    Array& asArray() { return std::get<Array>(data_); }
    const Members& members() const { return std::get<Members>(data_); }
    Members& members() { return std::get<Members>(data_); }

    /// Member by key, or nullptr (also when this is not an object).
    const Value* find(const std::string& key) const;
    /// Sets or replaces a member; turns a null into an object.
    Value& set(const std::string& key, Value v);
    std::size_t size() const;

    friend bool operator==(const Value& a, const Value& b) { return a.data_ == b.data_; }

private:
    std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, Array, Members> data_;
};

}  // namespace duskfall
