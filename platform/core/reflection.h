#pragma once
// Reflection: one table per component class of its fields and methods by name.
//
// The scene loader sets fields from scene files through it, `instantiate` copies the
// described fields of each component (references into the copied tree are pointed at
// the copies), and invokes, messages and button bindings call methods through it.
// A class describes itself in a static `describe`:
//
//   static void describe(ClassBuilder<Patrol>& c) {
//       c.inherit<Walker>();                 // the fields and methods of a described base
//       c.field("walkSpeed", &Patrol::walkSpeed);
//       c.field("waypoints", &Patrol::waypoints);   // std::vector<Ref<Transform>>
//       c.method("ApplyDamage", &Patrol::ApplyDamage); // void(float): one argument
//       c.method("Patrol", &Patrol::Patrol);  // returns Routine: started when called by name
//   }
//
// Field types: bool, int, float, double, std::string, Vec2, Vec3, Vec4, Quat (Euler
// degrees in files), Color, Ref<GameObject>, Ref<Transform>, Ref<AnyComponent>,
// AssetRef<T>, std::vector and std::array of these, and records: structs with a
// `static void describe(RecordBuilder<R>&)`. Only described fields are copied by
// `instantiate`; the rest start from the class's defaults, as in the original engine
// model of serialised fields.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/message.h"
#include "platform/core/routine.h"
#include "platform/core/value.h"

namespace duskfall {

/// A field value that cannot be read. `path` is the JSON path below the field
/// ("[2].speed"), filled in as the error travels up.
class FieldError : public std::runtime_error {
public:
    explicit FieldError(const std::string& what, std::string path = {})
        : std::runtime_error(what), path_(std::move(path)) {}
    const std::string& path() const { return path_; }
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
    virtual GameObject* remap(GameObject* original) const = 0;
    virtual Component* remap(Component* original) const = 0;
};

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
    if (v.isInt()) {
        i = v.asInt();
    } else {
        const double d = readNumber(v);
        if (d != std::trunc(d)) throw FieldError("expected an integer, got " + numberText(d));
        // Compared as doubles first: converting one beyond int64 would be undefined.
        if (!(d >= -0x1p63 && d < 0x1p63)) throw outOfRange(numberText(d));
        i = static_cast<std::int64_t>(d);
    }
    if (!std::in_range<T>(i)) throw outOfRange(std::to_string(i));
    return static_cast<T>(i);
}

/// A floating-point field's value: any number, within the type's range.
template <class T>
T readFloating(const Value& v) {
    const double d = readNumber(v);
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
        C* c = go->getComponent<C>();
        if (!c) throw FieldError("object '" + go->transform().path() + "' has no component of the field's type");
        out = c;
    }
    static void copy(const Ref<C>& s, Ref<C>& d, const CopyContext& ctx) {
        d = s ? dynamic_cast<C*>(ctx.remap(static_cast<Component*>(s.get()))) : nullptr;
    }
};

template <class A>
struct FieldCodec<AssetRef<A>> {
    static std::string kind() { return "asset name"; }
    static void read(const Value& v, AssetRef<A>& out, ReadContext& ctx) {
        out = static_cast<const A*>(ctx.resolveAsset(v, typeid(A)));
    }
    static void copy(const AssetRef<A>& s, AssetRef<A>& d, const CopyContext&) { d = s; }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static std::string kind() { return "list of " + FieldCodec<E>::kind(); }
    static void read(const Value& v, std::vector<E>& out, ReadContext& ctx) {
        if (!v.isArray()) throw FieldError(std::string("expected an array, got ") + v.typeName());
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
        d.resize(s.size());
        for (std::size_t i = 0; i < s.size(); ++i) FieldCodec<E>::copy(s[i], d[i], ctx);
    }
};

template <class E, std::size_t N>
struct FieldCodec<std::array<E, N>> {
    static std::string kind() { return "array of " + std::to_string(N) + " " + FieldCodec<E>::kind(); }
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
    std::function<void(R&, const Value&, ReadContext&)> read;
    std::function<void(const R&, R&, const CopyContext&)> copy;
};

template <class R>
class RecordBuilder {
public:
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
    static std::string kind() { return "record"; }
    static void read(const Value& v, R& out, ReadContext& ctx) {
        if (!v.isObject()) throw FieldError(std::string("expected an object, got ") + v.typeName());
        const auto& fields = recordFields<R>();
        for (const auto& [key, item] : v.members()) {
            const RecordField<R>* f = nullptr;
            for (const auto& candidate : fields)
                if (candidate.name == key) f = &candidate;
            if (!f) throw FieldError("unknown field '" + key + "'", "." + key);
            try {
                f->read(out, item, ctx);
            } catch (const FieldError& e) {
                throw e.within("." + key);
            }
        }
    }
    static void copy(const R& s, R& d, const CopyContext& ctx) {
        for (const auto& f : recordFields<R>()) f.copy(s, d, ctx);
    }
};

// ---------------------------------------------------------------------------------
// Method arguments

template <class A, class Enable = void>
struct ArgCast {
    static std::optional<A> from(const MessageArg&) { return std::nullopt; }
};

template <class A>
struct ArgCast<A, std::enable_if_t<std::is_arithmetic_v<A>>> {
    static std::optional<A> from(const MessageArg& a) {
        if (auto* b = std::get_if<bool>(&a)) return static_cast<A>(*b);
        if (auto* i = std::get_if<int>(&a)) return static_cast<A>(*i);
        if (auto* f = std::get_if<float>(&a)) return static_cast<A>(*f);
        return std::nullopt;
    }
};

template <>
struct ArgCast<std::string> {
    static std::optional<std::string> from(const MessageArg& a) {
        if (auto* s = std::get_if<std::string>(&a)) return *s;
        return std::nullopt;
    }
};

template <>
struct ArgCast<Vec3> {
    static std::optional<Vec3> from(const MessageArg& a) {
        if (auto* v = std::get_if<Vec3>(&a)) return *v;
        return std::nullopt;
    }
};

template <>
struct ArgCast<GameObject*> {
    static std::optional<GameObject*> from(const MessageArg& a) {
        if (auto* g = std::get_if<GameObject*>(&a)) return *g;
        if (auto* c = std::get_if<Component*>(&a)) return *c ? &(*c)->gameObject() : nullptr;
        return std::nullopt;
    }
};

template <class C>
struct ArgCast<C*, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static std::optional<C*> from(const MessageArg& a) {
        if (auto* c = std::get_if<Component*>(&a)) return dynamic_cast<C*>(*c);
        if (auto* g = std::get_if<GameObject*>(&a)) return *g ? (*g)->getComponent<C>() : nullptr;
        return std::nullopt;
    }
};

// ---------------------------------------------------------------------------------
// Classes

struct FieldInfo {
    std::string name;
    std::string kind;
    std::function<void(Component&, const Value&, ReadContext&)> read;
    std::function<void(const Component&, Component&, const CopyContext&)> copy;
    /// The field's value now, for inspectors (field_inspect.h).
    std::function<Value(const Component&)> inspect;
};

/// A field value as an inspector shows it; defined in field_inspect.h.
template <class F>
Value inspectField(const F& value);

struct MethodInfo {
    std::string name;
    int arity = 0;  ///< 0 or 1
    bool routine = false;
    /// Calls the method; false (with `error` set) when the argument does not fit.
    std::function<bool(Component&, const MessageArg&, std::string& error)> call;
};

/// A name a component looks up at run time instead of being handed it by the scene:
/// an object it finds by name or path, objects a field of it names, a scene it loads.
/// Declared in `describe` beside the fields, so the scene checker (scene_check.h)
/// reads from the class table what every scene must provide:
///
///   c.looksUp(Lookup::object("FPS Player").into("FPSPlayerComponent"));
///   c.looksUp(Lookup::object("Main Camera").carrying("CameraRig"));
///   c.looksUp(Lookup::object("music").into("musicobj").madeByAnotherScene());
///   c.looksUp(Lookup::objectsNamedBy("buttonNames"));
///   c.looksUp(Lookup::scene("Menuselect"));
///   c.looksUp(Lookup::scene("Office").when("\"Map\" = 1"));
///   c.looksUp(Lookup::child("签到/主签到"));        // below the component's own object
///   c.looksUp(Lookup::descendant("Text金币").in("抽奖"));
struct Lookup {
    enum class Kind {
        Object,          ///< one object by name or path, as Engine::find looks
        ObjectsNamedBy,  ///< the objects a string field (or list of strings) names
        Scene,           ///< a scene loaded by name
        Child,           ///< a path of children below the own object (inactive too)
        Descendant,      ///< an object of that name at any depth below `name`'s parent path
    };
    Kind kind = Kind::Object;
    std::string name;               ///< object name or path, or scene name
    std::string field;              ///< Object: the field the lookup fills when the scene
                                    ///< leaves it empty; ObjectsNamedBy: the field of names;
                                    ///< Descendant: the child path searched below
    std::string component;          ///< the object must carry a component of this class
    bool includeInactive = false;   ///< inactive objects count (Engine::findIncludingInactive)
    bool fromAnotherScene = false;  ///< an object kept across loads, made by another scene
    std::string condition;          ///< when the lookup happens, for messages

    static Lookup object(std::string nameOrPath) { return make(Kind::Object, std::move(nameOrPath)); }
    static Lookup objectsNamedBy(std::string fieldName) {
        Lookup l = make(Kind::ObjectsNamedBy, {});
        l.field = std::move(fieldName);
        return l;
    }
    static Lookup scene(std::string sceneName) { return make(Kind::Scene, std::move(sceneName)); }
    static Lookup child(std::string path) { return make(Kind::Child, std::move(path)); }
    /// An object named `name` anywhere below the own object (or below `in(path)`).
    static Lookup descendant(std::string name) { return make(Kind::Descendant, std::move(name)); }
    /// Descendant: the path below the own object to search from.
    Lookup in(std::string path) && {
        field = std::move(path);
        return std::move(*this);
    }
    Lookup into(std::string fieldName) && {
        field = std::move(fieldName);
        return std::move(*this);
    }
    Lookup carrying(std::string className) && {
        component = std::move(className);
        return std::move(*this);
    }
    Lookup inactiveToo() && {
        includeInactive = true;
        return std::move(*this);
    }
    Lookup madeByAnotherScene() && {
        fromAnotherScene = true;
        return std::move(*this);
    }
    Lookup when(std::string text) && {
        condition = std::move(text);
        return std::move(*this);
    }

private:
    static Lookup make(Kind k, std::string n) {
        Lookup l;
        l.kind = k;
        l.name = std::move(n);
        return l;
    }
};

/// Starts a routine on behalf of a method called by name; implemented by the engine.
void startRoutineByName(Component& owner, std::string name, Routine routine);

class ClassInfo {
public:
    ClassInfo(std::string name, std::type_index type, std::function<std::unique_ptr<Component>()> factory)
        : name_(std::move(name)), type_(type), factory_(std::move(factory)) {}

    const std::string& name() const { return name_; }
    std::type_index type() const { return type_; }
    /// A new component of this class; nullptr for classes that cannot be made by name.
    std::unique_ptr<Component> create() const { return factory_ ? factory_() : nullptr; }
    bool creatable() const { return static_cast<bool>(factory_); }

    const std::vector<FieldInfo>& fields() const { return fields_; }
    const std::vector<MethodInfo>& methods() const { return methods_; }
    /// The names the class looks up at run time, in the order declared.
    const std::vector<Lookup>& lookups() const { return lookups_; }
    const FieldInfo* field(std::string_view name) const;
    const MethodInfo* method(std::string_view name) const;

private:
    template <class T>
    friend class ClassBuilder;
    std::string name_;
    std::type_index type_;
    std::function<std::unique_ptr<Component>()> factory_;
    std::vector<FieldInfo> fields_;
    std::vector<MethodInfo> methods_;
    std::vector<Lookup> lookups_;
};

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    /// Takes over the fields and methods a described base class declares.
    template <class Base>
    requires std::is_base_of_v<Base, T> ClassBuilder& inherit() {
        ClassBuilder<Base> base(info_);
        Base::describe(base);
        return *this;
    }

    template <class F, class C>
    requires std::is_base_of_v<C, T> ClassBuilder& field(std::string name, F C::*member) {
        info_.fields_.push_back({std::move(name), FieldCodec<F>::kind(),
                                 [member](Component& c, const Value& v, ReadContext& ctx) {
                                     FieldCodec<F>::read(v, static_cast<C&>(static_cast<T&>(c)).*member, ctx);
                                 },
                                 [member](const Component& s, Component& d, const CopyContext& ctx) {
                                     FieldCodec<F>::copy(static_cast<const C&>(static_cast<const T&>(s)).*member,
                                                         static_cast<C&>(static_cast<T&>(d)).*member, ctx);
                                 },
                                 [member](const Component& c) {
                                     return inspectField(static_cast<const C&>(static_cast<const T&>(c)).*member);
                                 }});
        return *this;
    }

    template <class R, class C, class... A>
    requires(std::is_base_of_v<C, T> && sizeof...(A) <= 1) ClassBuilder& method(std::string name, R (C::*fn)(A...)) {
        MethodInfo m;
        m.name = name;
        m.arity = static_cast<int>(sizeof...(A));
        m.routine = std::is_same_v<R, Routine>;
        m.call = [fn, name](Component& c, const MessageArg& arg, std::string& error) -> bool {
            C& self = static_cast<C&>(static_cast<T&>(c));
            if constexpr (sizeof...(A) == 0) {
                (void)arg;
                (void)error;
                finish<R>(c, name, [&] { return (self.*fn)(); });
                return true;
            } else {
                using Arg = std::decay_t<std::tuple_element_t<0, std::tuple<A...>>>;
                std::optional<Arg> value = ArgCast<Arg>::from(arg);
                if (!value) {
                    error = hasArg(arg) ? "argument of the wrong type" : "needs one argument";
                    return false;
                }
                finish<R>(c, name, [&] { return (self.*fn)(std::move(*value)); });
                return true;
            }
        };
        info_.methods_.push_back(std::move(m));
        return *this;
    }

    /// Declares a name the class looks up at run time (see Lookup).
    ClassBuilder& looksUp(Lookup lookup) {
        info_.lookups_.push_back(std::move(lookup));
        return *this;
    }

private:
    template <class R, class Call>
    static void finish(Component& c, const std::string& name, Call&& call) {
        if constexpr (std::is_same_v<R, Routine>) startRoutineByName(c, name, call());
        else if constexpr (std::is_void_v<R>) call();
        else (void)call();
    }
    ClassInfo& info_;
};

template <class T>
concept DescribedComponent = requires(ClassBuilder<T>& b) {
    T::describe(b);
};

/// The component classes known by name. Filled once at start-up (see
/// registerPlatformComponents and the game's registration), read-only afterwards.
class ComponentRegistry {
public:
    template <class T>
    ClassInfo& add(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        std::function<std::unique_ptr<Component>()> factory;
        if constexpr (std::is_default_constructible_v<T>) factory = [] { return std::make_unique<T>(); };
        auto info = std::make_unique<ClassInfo>(std::move(name), typeid(T), std::move(factory));
        if constexpr (DescribedComponent<T>) {
            ClassBuilder<T> b(*info);
            T::describe(b);
        }
        return insert(std::move(info));
    }

    const ClassInfo* find(std::string_view name) const;
    const ClassInfo* find(std::type_index type) const;
    std::vector<const ClassInfo*> all() const;

    /// An asset type that content/assets.json may list under `kind`; its metadata
    /// fields are described like a record (`static void describe(RecordBuilder<A>&)`).
    template <class A>
    void addAsset(std::string kind) {
        static_assert(std::is_base_of_v<Asset, A>);
        assetKinds_[std::move(kind)] = [](const Value& meta, ReadContext& ctx) -> std::shared_ptr<Asset> {
            auto asset = std::make_shared<A>();
            if constexpr (DescribedRecord<A>) FieldCodec<A>::read(meta, *asset, ctx);
            return asset;
        };
    }
    using AssetFactory = std::function<std::shared_ptr<Asset>(const Value& meta, ReadContext& ctx)>;
    const AssetFactory* assetKind(std::string_view kind) const {
        auto it = assetKinds_.find(kind);
        return it == assetKinds_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, AssetFactory, std::less<>> assetKinds_;
    ClassInfo& insert(std::unique_ptr<ClassInfo> info);
    std::vector<std::unique_ptr<ClassInfo>> classes_;
    std::map<std::string, ClassInfo*, std::less<>> byName_;
    std::map<std::type_index, ClassInfo*> byType_;
};

}  // namespace duskfall

#include "platform/core/field_inspect.h"
