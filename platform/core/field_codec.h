/*
 * Converts a scene file's values into typed C++ fields and carries those fields over to copied
 * components, with the codec picked at compile time from the field's type. Leaf codecs check and
 * convert one value; the codecs for lists, arrays and records call the codec of what they hold, so
 * nested types combine freely. References go through a ReadContext when read and a CopyContext
 * when copied. A bad value surfaces as a FieldError, to which lists, arrays and records add their
 * own step as it passes through them.
 */
#pragma once
// Field codecs: how each supported field type is read from a scene file's value and
// copied from one component to its copy, with the errors that say where a value is
// wrong. Records (structs with a static `describe(RecordBuilder<R>&)`) are read and
// copied field by field. Included by reflection.h.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/value.h"

namespace duskfall {
/// A field value that cannot be read. `path` is the JSON path below the field
/// ("[2].speed"), filled in as the error travels up.
class FieldError : public std::runtime_error {
public:
    explicit FieldError(const std::string& what, std::string path = {})
        : std::runtime_error(what), path_(std::move(path)) {}
    const std::string& path() const { return path_; }
    // The step goes in front because the innermost level catches first: an error with an empty
    // path becomes ".speed" in the record, then "[2].speed" in the list around it.
    FieldError within(const std::string& step) const { return FieldError(what(), step + path_); }

private:
    std::string path_;
};

/// What a field reader needs from whoever reads a scene file.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    /// The object a reference value names; nullptr for null. Throws FieldError.
    virtual GameObject* resolveObject(const Value& ref) = 0;
    /// The asset of `type` a value names; nullptr for null. Throws FieldError.
    virtual const Asset* resolveAsset(const Value& ref, std::type_index type) = 0;
};

/// Maps objects of a copied tree to their copies; others map to themselves.
class CopyContext {
public:
    virtual ~CopyContext() = default;
    // Must return an object for a non-null argument: the transform codec dereferences the result
    // at once.
    virtual GameObject* remap(GameObject* original) const = 0;
    virtual Component* remap(Component* original) const = 0;
};

// The primary template is left undefined, so a field of an unsupported type fails to compile.
// Enable exists for the specialisations that select by a condition.
template <class T, class Enable = void>
struct FieldCodec;  // read / copy / kind for each supported field type

template <class R>
class RecordBuilder;

template <class R>
concept DescribedRecord = requires(RecordBuilder<R>& b) {
    R::describe(b);
};

namespace detail {
inline double readNumber(const Value& v) {
    if (!v.isNumber()) throw FieldError(std::string("expected a number, got ") + v.typeName());
    return v.asNumber();
}
/// A number as people write it (3e+09, 2.5), never hundreds of digits.
inline std::string numberText(double d) {
    // Ten significant digits with sign, point and exponent need at most 17 characters, as in
    // -1.234567891e-308.
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", d);
    return text;
}
/// An integer field's value: a whole number the field's type can hold.
template <class T>
T readInteger(const Value& v) {
    const auto outOfRange = [&](const std::string& got) {
        return FieldError("expected an integer from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                          std::to_string(std::numeric_limits<T>::max()) + ", got " + got);
    };
    std::int64_t i = 0;
    // Integers skip the double path, which would round values beyond 2^53.
    if (v.isInt()) {
        i = v.asInt();
    } else {
        const double d = readNumber(v);
        // 3.0 passes as 3 and 2.5 is refused. NaN is refused here too, since it compares unequal
        // to itself; infinity passes and is caught by the range test.
        if (d != std::trunc(d)) throw FieldError("expected an integer, got " + numberText(d));
        // Compared as doubles first: converting one beyond int64 would be undefined.
        if (!(d >= -0x1p63 && d < 0x1p63)) throw outOfRange(numberText(d));
        // The cast is defined for what is left: -2^63 is itself an int64, while 2^63 is one past
        // the largest, hence the half-open range.
        i = static_cast<std::int64_t>(d);
    }
    // Compares by mathematical value whatever the signedness, so -1 for an unsigned field is
    // refused instead of wrapping, as is 300 for an 8-bit one.
    if (!std::in_range<T>(i)) throw outOfRange(std::to_string(i));
    return static_cast<T>(i);
}

/// A floating-point field's value: any number, within the type's range.
template <class T>
T readFloating(const Value& v) {
    const double d = readNumber(v);
    // Tested before narrowing, because converting a double beyond float's range is undefined: 1e39
    // is refused for a float field.
    if (std::abs(d) > static_cast<double>(std::numeric_limits<T>::max()))
        throw FieldError("number out of range: " + numberText(d));
    return static_cast<T>(d);
}
inline float readFloatAt(const Value& v, std::size_t i) {
    try {
        return readFloating<float>(v.asArray()[i]);
    } catch (const FieldError& e) {
        throw e.within("[" + std::to_string(i) + "]");
    }
}
template <int N>
glm::vec<N, float> readVector(const Value& v) {
    // Starts at zero because the object form may omit components: {"y": 2} read as three numbers
    // gives (0, 2, 0). The array form must have exactly N items.
    glm::vec<N, float> out{};
    static const char* names[] = {"x", "y", "z", "w"};
    if (v.isArray()) {
        if (v.size() != N)
            throw FieldError("expected " + std::to_string(N) + " numbers, got " + std::to_string(v.size()));
        for (int i = 0; i < N; ++i) out[i] = readFloatAt(v, static_cast<std::size_t>(i));
        return out;
    }
    if (v.isObject()) {
        for (int i = 0; i < N; ++i)
            if (const Value* c = v.find(names[i])) out[i] = readFloating<float>(*c);
        return out;
    }
    throw FieldError(std::string("expected an array of ") + std::to_string(N) + " numbers, got " + v.typeName());
}
Color readColor(const Value& v);
}  // namespace detail

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static std::string kind() { return std::is_integral_v<T> ? "integer" : "number"; }
    // The field is assigned after the conversion has succeeded, so a value that throws leaves the
    // previous one in place.
    static void read(const Value& v, T& out, ReadContext&) {
        if constexpr (std::is_integral_v<T>) out = detail::readInteger<T>(v);
        else out = detail::readFloating<T>(v);
    }
    static void copy(const T& src, T& dst, const CopyContext&) { dst = src; }
};

template <>
struct FieldCodec<bool> {
    static std::string kind() { return "boolean"; }
    static void read(const Value& v, bool& out, ReadContext&) {
        // The integers 0 and 1 are accepted as well; 2 is an error, not true.
        if (v.isBool()) out = v.asBool();
        else if (v.isInt() && (v.asInt() == 0 || v.asInt() == 1)) out = v.asInt() == 1;
        else throw FieldError(std::string("expected a boolean, got ") + v.typeName());
    }
    static void copy(const bool& src, bool& dst, const CopyContext&) { dst = src; }
};

template <>
struct FieldCodec<std::string> {
    static std::string kind() { return "string"; }
    static void read(const Value& v, std::string& out, ReadContext&) {
        if (!v.isString()) throw FieldError(std::string("expected a string, got ") + v.typeName());
        out = v.asString();
    }
    static void copy(const std::string& src, std::string& dst, const CopyContext&) { dst = src; }
};

template <int N>
struct FieldCodec<glm::vec<N, float>> {
    static std::string kind() { return "vector" + std::to_string(N); }
    static void read(const Value& v, glm::vec<N, float>& out, ReadContext&) { out = detail::readVector<N>(v); }
    static void copy(const glm::vec<N, float>& s, glm::vec<N, float>& d, const CopyContext&) { d = s; }
};

template <>
struct FieldCodec<Quat> {
    static std::string kind() { return "rotation (Euler degrees)"; }
    // Takes the same forms as a three-component vector, so {"y": 90} turns about y alone. Copying
    // uses the stored quaternion and never passes through angles.
    static void read(const Value& v, Quat& out, ReadContext&) { out = eulerRotation(detail::readVector<3>(v)); }
    static void copy(const Quat& s, Quat& d, const CopyContext&) { d = s; }
};

template <>
struct FieldCodec<Color> {
    static std::string kind() { return "colour"; }
    static void read(const Value& v, Color& out, ReadContext&) { out = detail::readColor(v); }
    static void copy(const Color& s, Color& d, const CopyContext&) { d = s; }
};

template <>
struct FieldCodec<Ref<GameObject>> {
    static std::string kind() { return "object reference"; }
    static void read(const Value& v, Ref<GameObject>& out, ReadContext& ctx) { out = ctx.resolveObject(v); }
    static void copy(const Ref<GameObject>& s, Ref<GameObject>& d, const CopyContext& ctx) {
        // A reference that is empty, or whose object is gone, is copied as null and never reaches
        // remap.
        d = s ? ctx.remap(s.get()) : nullptr;
    }
};

template <>
struct FieldCodec<Ref<Transform>> {
    static std::string kind() { return "transform reference"; }
    static void read(const Value& v, Ref<Transform>& out, ReadContext& ctx) {
        GameObject* go = ctx.resolveObject(v);
        out = go ? &go->transform() : nullptr;
    }
    static void copy(const Ref<Transform>& s, Ref<Transform>& d, const CopyContext& ctx) {
        // CopyContext has no overload for transforms, so the owning object is remapped and its
        // transform taken.
        d = s ? &ctx.remap(&s->gameObject())->transform() : nullptr;
    }
};

template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static std::string kind() { return "component reference"; }
    static void read(const Value& v, Ref<C>& out, ReadContext& ctx) {
        GameObject* go = ctx.resolveObject(v);
        if (!go) {
            out = nullptr;
            return;
        }
        // Finds the first component that is a C or derives from it. An object without one is an
        // error, whereas a null reference value simply clears the field.
        C* c = go->getComponent<C>();
        if (!c) throw FieldError("object '" + go->transform().path() + "' has no component of the field's type");
        out = c;
    }
    static void copy(const Ref<C>& s, Ref<C>& d, const CopyContext& ctx) {
        // The context deals in plain Component pointers, so the result is cast back to C; one of
        // another type becomes null.
        d = s ? dynamic_cast<C*>(ctx.remap(static_cast<Component*>(s.get()))) : nullptr;
    }
};

template <class A>
struct FieldCodec<AssetRef<A>> {
    static std::string kind() { return "asset name"; }
    static void read(const Value& v, AssetRef<A>& out, ReadContext& ctx) {
        // static_cast checks nothing: this relies on resolveAsset honouring the type it is given
        // and returning an A, null or an exception.
        out = static_cast<const A*>(ctx.resolveAsset(v, typeid(A)));
    }
    static void copy(const AssetRef<A>& s, AssetRef<A>& d, const CopyContext&) { d = s; }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static std::string kind() { return "list of " + FieldCodec<E>::kind(); }
    static void read(const Value& v, std::vector<E>& out, ReadContext& ctx) {
        if (!v.isArray()) throw FieldError(std::string("expected an array, got ") + v.typeName());
        // Items are built aside and moved in at the end, so a bad item leaves the old list
        // untouched. A successful read replaces the list and does not append to it.
        std::vector<E> items(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            try {
                FieldCodec<E>::read(v.asArray()[i], items[i], ctx);
            } catch (const FieldError& e) {
                throw e.within("[" + std::to_string(i) + "]");
            }
        }
        out = std::move(items);
    }
    static void copy(const std::vector<E>& s, std::vector<E>& d, const CopyContext& ctx) {
        // Leaves exactly the source's length: a list of five that receives two items ends with
        // two.
        d.resize(s.size());
        for (std::size_t i = 0; i < s.size(); ++i) FieldCodec<E>::copy(s[i], d[i], ctx);
    }
};

template <class E, std::size_t N>
struct FieldCodec<std::array<E, N>> {
    static std::string kind() { return "array of " + std::to_string(N) + " " + FieldCodec<E>::kind(); }
    // Reads in place, unlike the vector codec. A shorter list fills the front and keeps the rest:
    // [7, 8] read into {1, 2, 3} gives {7, 8, 3}.
    static void read(const Value& v, std::array<E, N>& out, ReadContext& ctx) {
        if (!v.isArray() || v.size() > N)
            throw FieldError("expected an array of at most " + std::to_string(N) + " items");
        for (std::size_t i = 0; i < v.size(); ++i) {
            try {
                FieldCodec<E>::read(v.asArray()[i], out[i], ctx);
            } catch (const FieldError& e) {
                throw e.within("[" + std::to_string(i) + "]");
            }
        }
    }
    static void copy(const std::array<E, N>& s, std::array<E, N>& d, const CopyContext& ctx) {
        for (std::size_t i = 0; i < N; ++i) FieldCodec<E>::copy(s[i], d[i], ctx);
    }
};

// ---------------------------------------------------------------------------------
// Records

template <class R>
struct RecordField {
    std::string name;
    std::string kind;
    // The field's own type is hidden inside the two functions, which lets one table hold members
    // of different types.
    std::function<void(R&, const Value&, ReadContext&)> read;
    std::function<void(const R&, R&, const CopyContext&)> copy;
};

template <class R>
class RecordBuilder {
public:
    // F is deduced from the member pointer. The pointer is stored, not an address, so one table
    // serves all instances of R; returning the builder lets calls be chained.
    template <class F>
    RecordBuilder& field(std::string name, F R::*member) {
        fields_.push_back(
            {std::move(name), FieldCodec<F>::kind(),
             [member](R& r, const Value& v, ReadContext& c) { FieldCodec<F>::read(v, r.*member, c); },
             [member](const R& s, R& d, const CopyContext& c) { FieldCodec<F>::copy(s.*member, d.*member, c); }});
        return *this;
    }
    const std::vector<RecordField<R>>& fields() const { return fields_; }

private:
    std::vector<RecordField<R>> fields_;
};

template <DescribedRecord R>
const std::vector<RecordField<R>>& recordFields() {
    // Type information only: built once, never changed afterwards.
    static const std::vector<RecordField<R>> fields = [] {
        RecordBuilder<R> b;
        R::describe(b);
        return b.fields();
    }();
    return fields;
}

template <DescribedRecord R>
struct FieldCodec<R> {
    // Must stay independent of recordFields: kind runs while a table is being built, and a record
    // holding a list of its own type would otherwise re-enter the initialisation of its own static
    // table.
    static std::string kind() { return "record"; }
    // Driven by the keys present in the value, so described fields that it omits keep what they
    // held, normally their defaults.
    static void read(const Value& v, R& out, ReadContext& ctx) {
        if (!v.isObject()) throw FieldError(std::string("expected an object, got ") + v.typeName());
        const auto& fields = recordFields<R>();
        for (const auto& [key, item] : v.members()) {
            const RecordField<R>* f = nullptr;
            // The search does not stop at a match, so if two fields were described under one name
            // the later would be used.
            for (const auto& candidate : fields)
                if (candidate.name == key) f = &candidate;
            // Thrown outside the try block below, so it has to supply its own path step.
            if (!f) throw FieldError("unknown field '" + key + "'", "." + key);
            try {
                f->read(out, item, ctx);
            } catch (const FieldError& e) {
                throw e.within("." + key);
            }
        }
    }
    // Copies the described fields; members that describe leaves out keep the destination's values.
    static void copy(const R& s, R& d, const CopyContext& ctx) {
        for (const auto& f : recordFields<R>()) f.copy(s, d, ctx);
    }
};

}  // namespace duskfall
