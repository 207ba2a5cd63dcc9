/*
 * Reads the state of a running engine as a sequence of named values, either kept as a list or
 * hashed on the fly. captureEntries walks the objects first and the services after them, and hands
 * each entry to a callback: captureWorldState stores it, stateEventFields feeds it to a Hasher.
 * Both hashing routes share hashEntry and the same order, so a traced hash can be compared with
 * hashWorldState of a captured list. diffWorldStates pairs the entries of two lists by object,
 * component and field, which relies on repeated paths and classes being numbered.
 */
#include "app/state_hash.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <typeindex>

#include "platform/core/engine.h"
#include "platform/core/json.h"

namespace duskfall {

namespace {

class Hasher {
public:
    // Mixes the bytes in one at a time, xor before multiply, so the result depends on their order.
    // Numbers are passed in as they lie in memory, which ties the hash to the machine's byte
    // order.
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h_ ^= p[i];
            h_ *= 1099511628211ull;
        }
    }
    // The length goes in first to mark where a text ends: without it "ab" then "c" would hash like
    // "a" then "bc".
    void text(const std::string& s) {
        const std::uint64_t n = s.size();
        bytes(&n, sizeof n);
        bytes(s.data(), s.size());
    }
    // The type tag keeps values of different types apart, such as the integer 1 and the number
    // 1.0, and gives Null something to hash. It is the enumerator's number, so reordering
    // Value::Type changes the hashes.
    void value(const Value& v) {
        const auto type = static_cast<unsigned char>(v.type());
        bytes(&type, 1);
        switch (v.type()) {
            case Value::Type::Null: break;
            case Value::Type::Bool: {
                const unsigned char b = v.asBool();
                bytes(&b, 1);
                break;
            }
            case Value::Type::Int: {
                const std::int64_t i = v.asInt();
                bytes(&i, sizeof i);
                break;
            }
            case Value::Type::Number: {
                const double d = v.asNumber();  // bit for bit: -0 and 0 differ, as they may downstream
                bytes(&d, sizeof d);
                break;
            }
            case Value::Type::String: text(v.asString()); break;
            case Value::Type::Array: {
                const std::uint64_t n = v.size();
                bytes(&n, sizeof n);
                for (const Value& item : v.asArray()) value(item);
                break;
            }
            case Value::Type::Object: {
                const std::uint64_t n = v.size();
                bytes(&n, sizeof n);
                for (const auto& [k, item] : v.members()) {
                    text(k);
                    value(item);
                }
                break;
            }
        }
    }
    std::uint64_t digest() const { return h_; }

private:
    std::uint64_t h_ = 1469598103934665603ull;
};

Value vec3(const Vec3& v) { return Value(Value::Array{v.x, v.y, v.z}); }
Value quat(const Quat& q) { return Value(Value::Array{q.x, q.y, q.z, q.w}); }

/// "Name", or "Name#2" for the second of a kind.
std::string numbered(std::map<std::string, int>& seen, const std::string& name) {
    // A new name starts at 0 in the map, so three objects at "House/Door" become "House/Door",
    // "House/Door#2" and "House/Door#3".
    const int n = ++seen[name];
    return n == 1 ? name : name + "#" + std::to_string(n);
}

/// Calls `add(object, component, field, value)` for each entry of `o`, in order.
template <class Add>
void captureObject(Engine& engine, GameObject& o, const std::string& key, Add&& addEntry) {
    auto add = [&](const std::string& component, const std::string& field, Value v) {
        addEntry(key, component, field, std::move(v));
    };
    add("GameObject", "name", o.name());
    add("GameObject", "tag", o.tag());
    add("GameObject", "layer", o.layer());
    add("GameObject", "active", o.activeSelf());
    const Transform& t = o.transform();
    add("Transform", "localPosition", vec3(t.localPosition()));
    add("Transform", "localRotation", quat(t.localRotation()));
    add("Transform", "localScale", vec3(t.localScale()));
    // Made anew for each object, so class numbers restart: a second AI on one object is "AI#2",
    // while the first on the next object is "AI" again.
    std::map<std::string, int> classes;
    for (const auto& c : o.components()) {
        const Component& component = *c;  // typeid of a plain reference: nothing left to evaluate
        // Looked up by the component's dynamic type. A class the registry does not know falls back
        // to the compiler's name for the type and contributes its enabled flag alone, as there are
        // no described fields to go through.
        const ClassInfo* info = engine.registry().find(std::type_index(typeid(component)));
        const std::string name = numbered(classes, info ? info->name() : std::string(typeid(component).name()));
        add(name, "enabled", c->enabled());
        if (!info) continue;
        for (const FieldInfo& f : info->fields())
            if (f.inspect) add(name, f.name, f.inspect(*c));
    }
}

template <class Add>
void captureServices(Engine& engine, Add&& addEntry) {
    const Time& t = engine.time();
    const std::string none;
    auto add = [&](const char* object, const std::string& field, Value v) {
        addEntry(std::string(object), none, field, std::move(v));
    };
    add("(time)", "frameCount", static_cast<std::int64_t>(t.frameCount()));
    add("(time)", "time", t.time());
    add("(time)", "unscaledTime", t.unscaledTime());
    add("(time)", "deltaTime", t.deltaTime());
    add("(time)", "timeScale", t.timeScale());
    add("(time)", "fixedDeltaTime", t.fixedDeltaTime());
    add("(time)", "timeSinceSceneLoad", t.timeSinceSceneLoad());
    add("(time)", "routines", static_cast<std::int64_t>(engine.routineCount()));
    // The machine's clock moves between two runs of the same plan: its time is no part
    // of the state; a set or simulated clock's is.
    const Clock& clock = engine.clock();
    if (!dynamic_cast<const SystemClock*>(&clock)) add("(clock)", "utcMillis", clock.utcMillis());
    add("(clock)", "zone", clock.zoneName());
    // Kept as hex text because the Hasher reads a Value integer as std::int64_t, which cannot hold
    // the upper half of the unsigned range.
    add("(random)", "state", hashText(engine.random().stateDigest()));
    // Sorted so that the entries, and with them the hash, do not depend on the order in which the
    // store lists its keys.
    std::vector<std::string> keys = engine.prefs().store().keys();
    std::sort(keys.begin(), keys.end());
    for (const std::string& k : keys)
        if (auto v = engine.prefs().store().get(k))
            add("(store)", k, v->kind == PrefValue::Kind::Int ? Value(v->intValue) : Value(v->stringValue));
}

/// Every entry of the world, in the order a WorldState lists them.
template <class Add>
void captureEntries(Engine& engine, Add&& add) {
    // Shared by the whole walk, unlike the class counters, since two objects anywhere in it may
    // have the same path.
    std::map<std::string, int> paths;
    engine.forEachObject([&](GameObject& o) { captureObject(engine, o, numbered(paths, o.transform().path()), add); },
                         true);
    captureServices(engine, add);
}

void hashEntry(Hasher& h, const std::string& object, const std::string& component, const std::string& field,
               const Value& value) {
    h.text(object);
    h.text(component);
    h.text(field);
    h.value(value);
}

}  // namespace

WorldState captureWorldState(Engine& engine) {
    WorldState out;
    captureEntries(engine,
                   [&](const std::string& object, const std::string& component, const std::string& field, Value v) {
                       out.push_back({object, component, field, std::move(v)});
                   });
    return out;
}

std::uint64_t hashWorldState(const WorldState& state) {
    Hasher h;
    for (const StateEntry& e : state) hashEntry(h, e.object, e.component, e.field, e.value);
    return h.digest();
}

std::string hashText(std::uint64_t hash) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
    return buf;
}

Value stateEventFields(Engine& engine) {
    // Hashed as the entries come: the trace needs the hash, not the list.
    Hasher h;
    std::int64_t entries = 0;
    captureEntries(
        engine, [&](const std::string& object, const std::string& component, const std::string& field, const Value& v) {
            hashEntry(h, object, component, field, v);
            ++entries;
        });
    return Value::object({{"hash", hashText(h.digest())}, {"entries", entries}});
}

// Indexes `actual` by key, then makes two passes. With a and b expected and b and c actual, the
// first reports a with a null `actual`, and b if its values differ; the second reports c with a
// null `expected`.
std::vector<StateDifference> diffWorldStates(const WorldState& expected, const WorldState& actual) {
    using Key = std::tuple<const std::string&, const std::string&, const std::string&>;
    // The key holds references to the entry's strings, so it must be made from an element of one
    // of the two states; a key from a copied loop variable would dangle in the maps.
    auto keyOf = [](const StateEntry& e) { return Key(e.object, e.component, e.field); };
    std::map<Key, const StateEntry*> inActual;
    for (const StateEntry& e : actual) inActual.emplace(keyOf(e), &e);
    std::vector<StateDifference> out;
    std::map<Key, bool> matched;
    for (const StateEntry& e : expected) {
        const auto it = inActual.find(keyOf(e));
        if (it == inActual.end()) {
            out.push_back({e.object, e.component, e.field, &e.value, nullptr});
            continue;
        }
        matched[keyOf(e)] = true;
        if (!(it->second->value == e.value))
            out.push_back({e.object, e.component, e.field, &e.value, &it->second->value});
    }
    for (const StateEntry& e : actual)
        if (!matched.count(keyOf(e))) out.push_back({e.object, e.component, e.field, nullptr, &e.value});
    return out;
}

// Stops after `limit` entries: 45 differences with a limit of 40 give 40 lines and "... and 5
// more". A null side prints as "(none)", and an empty component drops the dot before the field.
std::string describeDifferences(const std::vector<StateDifference>& differences, std::size_t limit) {
    std::string out;
    for (std::size_t i = 0; i < differences.size() && i < limit; ++i) {
        const StateDifference& d = differences[i];
        out += "  " + d.object + " " + (d.component.empty() ? "" : d.component + ".") + d.field + ": " +
               (d.expected ? toJson(*d.expected) : "(none)") + " -> " + (d.actual ? toJson(*d.actual) : "(none)") +
               "\n";
    }
    if (differences.size() > limit) out += "  ... and " + std::to_string(differences.size() - limit) + " more\n";
    return out;
}

}  // namespace duskfall
