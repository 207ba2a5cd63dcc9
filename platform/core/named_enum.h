#pragma once
// Enumerations as scene and asset fields: an enum that lists its names in an
// `EnumNames` specialisation is read from the JSON string of one of them, so files
// write "wrapMode": "Loop" rather than a number.
//
//   template <> struct EnumNames<WrapMode> {
//       static constexpr std::pair<std::string_view, WrapMode> entries[] = {{"Once", WrapMode::Once}, ...};
//   };

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/core/reflection.h"

namespace duskfall {

template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::entries;
};

/// The first name listed for a value ("" for an unlisted one).
template <NamedEnum E>
std::string_view enumName(E value) {
    for (const auto& [name, v] : EnumNames<E>::entries)
        if (v == value) return name;
    return {};
}

template <NamedEnum E>
struct FieldCodec<E> {
    static std::string kind() {
        std::string out = "one of";
        for (const auto& entry : EnumNames<E>::entries) out += " \"" + std::string(entry.first) + "\"";
        return out;
    }
    static void read(const Value& v, E& out, ReadContext&) {
        if (v.isString())
            for (const auto& [name, value] : EnumNames<E>::entries)
                if (name == v.asString()) {
                    out = value;
                    return;
                }
        throw FieldError("expected " + kind() + ", got " +
                         (v.isString() ? "\"" + v.asString() + "\"" : std::string(v.typeName())));
    }
    static void copy(const E& s, E& d, const CopyContext&) { d = s; }
};

}  // namespace duskfall
