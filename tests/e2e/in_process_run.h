#pragma once
// One headless run of the shipped content in process (runOnce), its trace kept as
// values, with the look-ups the end-to-end suites make in it.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/sim_run.h"
#include "app/trace.h"
#include "platform/core/value.h"
#include "platform/prefs/preference_store.h"

namespace duskfall::test {

/// A run and its trace.
struct InProcessRun {
    std::vector<Value> events;
    RunResult result;

    static InProcessRun of(const RunPlan& plan) {
        InProcessRun r;
        Trace trace({false, false, "", true});
        trace.open();
        r.result = runOnce(plan, std::make_shared<MemoryPreferenceStore>(), trace);
        r.events = trace.events();
        return r;
    }
    static std::string kind(const Value& e) { return e.find("event")->asString(); }
    static std::string str(const Value& e, const char* field) {
        const Value* v = e.find(field);
        return v && v->isString() ? v->asString() : std::string();
    }
    /// The events of one kind, in order.
    std::vector<const Value*> all(const std::string& k) const {
        std::vector<const Value*> out;
        for (const Value& e : events)
            if (kind(e) == k) out.push_back(&e);
        return out;
    }
    /// The scenes loaded, in order.
    std::vector<std::string> scenes() const {
        std::vector<std::string> out;
        for (const Value* e : all("scene")) out.push_back(str(*e, "name"));
        return out;
    }
    /// Store writes of `key`, in order.
    std::vector<std::int64_t> writes(const std::string& key) const {
        std::vector<std::int64_t> out;
        for (const Value* e : all("store"))
            if (str(*e, "key") == key && e->find("value")->isInt()) out.push_back(e->find("value")->asInt());
        return out;
    }
    /// The damage and ammunition of `weapon` in the first level's loadout; -1 when it
    /// is not carried.
    std::pair<std::int64_t, std::int64_t> carried(const std::string& weapon) const {
        const auto loadouts = all("loadout");
        if (loadouts.empty()) return {-1, -1};
        for (const Value& w : loadouts.front()->find("weapons")->asArray())
            if (str(w, "weapon") == weapon) return {w.find("damage")->asInt(), w.find("ammo")->asInt()};
        return {-1, -1};
    }
    /// The texts shown on `object`, in order.
    std::vector<std::string> texts(const std::string& object) const {
        std::vector<std::string> out;
        for (const Value* e : all("text"))
            if (str(*e, "object") == object) out.push_back(str(*e, "text"));
        return out;
    }
    /// The index of the first event of kind `k` whose `field` is `value`; -1 if none.
    int indexOf(const std::string& k, const std::string& field, const std::string& value) const {
        for (std::size_t i = 0; i < events.size(); ++i)
            if (kind(events[i]) == k && str(events[i], field.c_str()) == value) return static_cast<int>(i);
        return -1;
    }
};

/// A `--set KEY=VALUE` of an integer.
inline ScriptAction set(const std::string& key, int value) {
    ScriptAction a;
    a.verb = "set";
    a.target = key;
    a.number = value;
    return a;
}

}  // namespace duskfall::test
