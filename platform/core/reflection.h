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

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/field_codec.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/message.h"
#include "platform/core/routine.h"
#include "platform/core/value.h"

namespace duskfall {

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
