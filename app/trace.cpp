/*
 * Turns engine callbacks into trace events. attach() registers observers that build a Value of
 * fields and pass it to event(), which adds frame and time and hands the result to the file,
 * standard output, observer_ and the kept list. Several kinds go through record(), which skips
 * building the fields when nobody takes them. The observers hold `this`, so the Trace must stay at
 * its address for as long as the engine may call them, and open() has to come before events that
 * should reach the file.
 */
#include "app/trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/core/json.h"
#include "platform/display/display.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/weapon_controller.h"
#include "platform/host/host.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/ui_events.h"

namespace duskfall {

Trace::Trace(Options options) : options_(std::move(options)) {}

Trace::~Trace() {
    if (file_) std::fclose(file_);
}

// No file name means no file output. Mode "w" empties an existing file; if opening fails file_ is
// null, so the destructor has nothing to close.
void Trace::open() {
    if (options_.file.empty()) return;
    file_ = std::fopen(options_.file.c_str(), "w");
    if (!file_) throw std::runtime_error("cannot write trace file " + options_.file + ": " + std::strerror(errno));
}

// Must name every consumer that event() serves: one missing here would lose the events that come
// through record().
bool Trace::recording() const {
    return file_ || options_.printJson || options_.printText || options_.keepEvents || observer_;
}

// `build` runs only when someone takes the event, so it must have no side effects of its own. The
// count goes up either way, which keeps eventCount_ the same with and without consumers.
template <class Build>
void Trace::record(const std::string& kind, Build&& build) {
    if (!recording()) {
        ++eventCount_;
        return;
    }
    event(kind, build());
}

void Trace::attach(Engine& engine) {
    // Set before an observer can fire, since event() reads the frame and time from it and
    // loadout() dereferences it.
    engine_ = &engine;
    engine.scenes().addLoadObserver([this](const Scene& s) {
        event("scene", Value::object({{"name", s.name}, {"buildIndex", s.buildIndex}}));
        loadout();
    });
    engine.prefs().addObserver([this](const std::string& key, const PrefValue& v) {
        record("store", [&] {
            return Value::object(
                {{"key", key}, {"value", v.kind == PrefValue::Kind::Int ? Value(v.intValue) : Value(v.stringValue)}});
        });
    });
    engine.addActivationObserver([this](GameObject& object, bool active) {
        record(active ? "activated" : "deactivated", [&] {
            return Value::object({{"object", object.transform().path()}});
        });
    });
    UiEvents& ui = UiEvents::of(engine);
    ui.addTextObserver([this](const TextChange& c) {
        record("text", [&] { return Value::object({{"object", c.path()}, {"text", c.text}}); });
    });
    ui.addClickObserver([this](const ButtonClick& c) {
        record("click", [&] { return Value::object({{"object", c.path()}}); });
    });
    Display::of(engine).addObserver([this](const DisplayChange& c) {
        Value fields = Value::object({{"setting", std::string(c.setting)}, {"value", c.value}});
        if (!c.applyExpensiveChanges) fields.set("applyExpensiveChanges", false);
        event("display", std::move(fields));
    });
    // The host is optional and looked up once, so one added after this call is not picked up here.
    if (Host* host = engine.findModule<Host>()) attachHost(*host);
    engine.log().addSink([this](const LogLine& line) {
        record("log", [&] { return Value::object({{"level", logLevelName(line.level)}, {"text", line.text}}); });
    });
    // A game that silences its log still leaves its lines here, marked as muted.
    engine.log().addSwitchObserver([this](bool on) {
        event("log-switch", Value::object({{"output", on ? "on" : "off"}}));
    });
    engine.log().addMutedSink([this](const LogLine& line) {
        event("log", Value::object({{"level", logLevelName(line.level)}, {"text", line.text}, {"muted", true}}));
    });
}

// A level scene's weapons as it starts: the objective tracker has equipped the loadout
// (and added its upgrades) when the scene woke up, before this runs.
void Trace::loadout() {
    const CameraRig* rig = CameraRig::find(*engine_);
    // Without a rig or a weapon object there is no loadout event at all, while a weapon object
    // with no `haveWeapon` set below it gives an event with an empty list.
    const GameObject* root = rig && rig->weaponObj ? rig->weaponObj.get() : nullptr;
    if (!root) return;
    Value::Array weapons;
    for (const WeaponController* w : root->getComponentsInChildren<WeaponController>(true))
        if (w->haveWeapon)
            weapons.push_back(
                Value::object({{"weapon", w->gameObject().name()}, {"ammo", w->ammo}, {"damage", w->damage}}));
    event("loadout", Value::object({{"weapons", Value(std::move(weapons))}}));
}

void Trace::attachHost(Host& host) {
    // Host texts may be damaged bytes: they are traced in a printable form.
    host.addCallObserver([this](const HostCall& c) {
        Value::Array args;
        for (const std::string& a : c.args) args.emplace_back(printableText(a));
        event("host-call", Value::object({{"method", printableText(c.method)}, {"args", Value(std::move(args))}}));
    });
    host.addAnswerObserver([this](const HostAnswer& a, AnswerFate fate, const std::string& why) {
        Value e = Value::object({{"object", printableText(a.object)},
                                 {"method", printableText(a.method)},
                                 {"value", printableText(a.value)},
                                 {"fate", answerFateName(fate)}});
        if (!why.empty()) e.set("why", printableText(why));
        if (!a.note.empty()) e.set("note", a.note);
        event("host-answer", std::move(e));
    });
}

// The fields follow frame, time and event; they should not use these names themselves, as textLine
// leaves them out.
void Trace::event(const std::string& kind, Value fields) {
    Value e = Value::object();
    // Events from before attach() carry neither frame nor time.
    if (engine_) {
        e.set("frame", static_cast<std::int64_t>(engine_->time().frameCount()));
        // Rounded to microseconds so that equal runs print equal traces.
        e.set("time", std::round(engine_->time().time() * 1e6) / 1e6);
    }
    e.set("event", kind);
    if (fields.isObject())
        for (auto& [k, v] : fields.members()) e.set(k, v);
    if (file_ || options_.printJson) {
        std::string line = toJson(e);
        line += '\n';
        if (file_) std::fwrite(line.data(), 1, line.size(), file_);
        if (options_.printJson) std::fwrite(line.data(), 1, line.size(), stdout);
    }
    // JSON wins if both printed forms are asked for, so an event is printed once.
    if (!options_.printJson && options_.printText) std::printf("%s\n", textLine(e).c_str());
    ++eventCount_;
    if (observer_) observer_(e);
    // Has to stay last, because it moves away the event that the lines before it still read.
    if (options_.keepEvents) events_.push_back(std::move(e));
}

// Expects an event built by event(): "event" is read without a check, while "frame" may be absent.
// A click in frame 12 reads `[12] click object=HUD/Win/Next`.
std::string Trace::textLine(const Value& e) const {
    std::string out;
    if (const Value* f = e.find("frame")) {
        out.append("[").append(std::to_string(f->asInt())).append("] ");
    }
    out += e.find("event")->asString();
    for (const auto& [k, v] : e.members()) {
        if (k == "frame" || k == "time" || k == "event") continue;
        // Texts with line breaks are quoted, so one event stays one line.
        const bool plain = v.isString() && v.asString().find_first_of("\n\r") == std::string::npos;
        out += " ";
        out += k;
        out += "=";
        out += plain ? v.asString() : toJson(v);
    }
    return out;
}

}  // namespace duskfall
