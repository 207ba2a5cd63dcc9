#pragma once
// inspectField: a described field's value as an inspector shows it (the window's
// overlay, tools that print an object): numbers, booleans and strings as they are,
// vectors as arrays, rotations as Euler degrees, colours as [r, g, b, a], references
// as the path of the object they point at (null once it is gone), assets by name,
// lists item by item, enumerations by number. Records and other types show their
// kind. Reading a field this way never changes it. Included by reflection.h.

#include <type_traits>

#include "platform/core/reflection.h"

namespace duskfall {

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class E>
struct IsVector<std::vector<E>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class E, std::size_t N>
struct IsArray<std::array<E, N>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsAssetRef : std::false_type {};
template <class T>
struct IsAssetRef<AssetRef<T>> : std::true_type {};
template <class T>
struct IsGlmVector : std::false_type {};
template <int N>
struct IsGlmVector<glm::vec<N, float>> : std::true_type {};

template <class T>
Value inspectRef(const Ref<T>& ref) {
    T* target = ref.get();
    if (!target) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>) return target->gameObject().transform().path();
    else if constexpr (std::is_same_v<T, GameObject>) return target->transform().path();
    else if constexpr (std::is_same_v<T, Transform>) return target->path();
    else return "(reference)";
}
}  // namespace detail

template <class F>
Value inspectField(const F& value) {
    if constexpr (std::is_same_v<F, bool> || std::is_same_v<F, std::string>) {
        return Value(value);
    } else if constexpr (std::is_integral_v<F> || std::is_enum_v<F>) {
        return Value(static_cast<std::int64_t>(value));
    } else if constexpr (std::is_floating_point_v<F>) {
        return Value(static_cast<double>(value));
    } else if constexpr (detail::IsGlmVector<F>::value) {
        Value::Array out;
        for (int i = 0; i < F::length(); ++i) out.push_back(Value(value[i]));
        return Value(std::move(out));
    } else if constexpr (std::is_same_v<F, Quat>) {
        return inspectField(eulerAngles(value));
    } else if constexpr (std::is_same_v<F, Color>) {
        return Value(Value::Array{value.r, value.g, value.b, value.a});
    } else if constexpr (detail::IsRef<F>::value) {
        return detail::inspectRef(value);
    } else if constexpr (detail::IsAssetRef<F>::value) {
        return value ? Value(value->name) : Value(nullptr);
    } else if constexpr (detail::IsVector<F>::value || detail::IsArray<F>::value) {
        Value::Array out;
        for (const auto& item : value) out.push_back(inspectField(static_cast<const typename F::value_type&>(item)));
        return Value(std::move(out));
    } else if constexpr (requires { FieldCodec<F>::inspect(value); }) {
        return FieldCodec<F>::inspect(value);  // a type that says how it reads
    } else {
        return Value("(" + FieldCodec<F>::kind() + ")");
    }
}

}  // namespace duskfall
