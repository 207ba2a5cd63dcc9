/*
 * Implements the support code engine tests run on: a component that logs its own calls as strings,
 * a writer for content folders, and a wrapper that builds an engine with fixed inputs. Recorder
 * methods funnel through hook(), which appends to a list held in the engine's process state;
 * TestWorld reads that same list back through events(). Scenes are registered as closures that run
 * when the scene loads. Objects that a JSON scene wants kept travel through pendingKeeps_, filled
 * by the scene closure and drained by the load observer set up in the constructor.
 */
#include "tests/support/test_world.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/core/json.h"
#include "platform/scene/content.h"
#include "platform/scene/prefab_library.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_manager.h"

namespace duskfall::test {

// ---------------------------------------------------------------------------------
// Recorder

void Recorder::record(const std::string& what) {
    engine().processState<RecordedEvents>().lines.push_back(name() + ":" + what);
}

void Recorder::hook(const std::string& what) {
    record(what);
    // The lookup needs the full recorded text, arguments included: an action for Hit(2.5f) must be
    // registered under "Hit(2.5)", not "Hit". Copying the function keeps its captures alive if the
    // action calls on() for the same hook and overwrites the map entry.
    if (auto it = actions_.find(what); it != actions_.end()) {
        Action action = it->second;  // the action may replace itself
        action(*this);
    }
}

void Recorder::Hit(float amount) {
    // A stream prints 2.5f as "2.5", where std::to_string would give "2.500000"; tests match on
    // this text.
    std::ostringstream s;
    s << "Hit(" << amount << ")";
    hook(s.str());
}

Routine Recorder::Blink() {
    hook("Blink:begin");
    co_await nextFrame();
    hook("Blink:end");
}

void Recorder::describe(ClassBuilder<Recorder>& c) {
    c.field("label", &Recorder::label);
    c.field("speed", &Recorder::speed);
    c.field("count", &Recorder::count);
    c.field("flag", &Recorder::flag);
    c.field("offset", &Recorder::offset);
    c.field("target", &Recorder::target);
    c.field("anchor", &Recorder::anchor);
    c.field("peer", &Recorder::peer);
    c.field("targets", &Recorder::targets);
    c.method("Ping", &Recorder::Ping);
    c.method("Hit", &Recorder::Hit);
    c.method("Count", &Recorder::Count);
    c.method("Say", &Recorder::Say);
    c.method("Blink", &Recorder::Blink);
}

std::shared_ptr<ComponentRegistry> newTestRegistry() {
    auto r = std::make_shared<ComponentRegistry>();
    registerSuiteComponents(*r);
    r->add<Recorder>("Recorder");
    r->add<Marker>("Marker");
    return r;
}

std::shared_ptr<const ComponentRegistry> testRegistry() {
    // Built on the first call and then shared as const by the worlds that use it; a suite needing
    // extra classes starts from newTestRegistry(), which returns a new registry each time.
    static const std::shared_ptr<const ComponentRegistry> registry = newTestRegistry();
    return registry;
}

// ---------------------------------------------------------------------------------
// ContentDir

ContentDir::ContentDir() { std::filesystem::create_directories(path() / "scenes"); }

void ContentDir::buildList(const std::vector<std::string>& scenes) {
    Value::Array names;
    for (const auto& s : scenes) names.emplace_back(s);
    write("build.json", toJson(Value::object({{"scenes", Value(std::move(names))}})));
}

void ContentDir::scene(const std::string& name, const std::string& json) { write("scenes/" + name + ".json", json); }
void ContentDir::prefab(const std::string& name, const std::string& json) { write("prefabs/" + name + ".json", json); }

void ContentDir::write(const std::string& relative, const std::string& text) {
    const auto file = path() / relative;
    // Creates missing parents, so "prefabs" appears with the first prefab written. An existing
    // file is replaced.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Also catches a failed open, since that leaves the stream in a failed state.
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// ---------------------------------------------------------------------------------
// TestWorld

TestWorld::TestWorld(std::shared_ptr<const ComponentRegistry> registry)
    : TestWorld([&] {
          TestWorldOptions o;
          o.registry = std::move(registry);
          return o;
      }()) {}

TestWorld::TestWorld(TestWorldOptions options)
    : clock_(std::make_shared<FixedClock>(options.utcMillis, TimeZone::fixed(options.utcOffsetMinutes))),
      store_(options.store ? std::move(options.store) : std::make_shared<MemoryPreferenceStore>()) {
    EngineOptions e;
    e.seed = options.seed;
    // A null registry falls back to the shared one, so the registry constructor accepts null too.
    e.registry = options.registry ? std::move(options.registry) : testRegistry();
    e.store = store_;
    e.clock = clock_;
    e.frameDeltaTime = options.frameDeltaTime;
    e.fixedDeltaTime = options.fixedDeltaTime;
    engine_ = std::make_unique<Engine>(std::move(e));
    engine_->scenes().addLoadObserver([this](const Scene&) {
        // The list is emptied before any object is handed over, so the next load starts with none
        // left over. Clearing is explicit because a moved-from vector has no guaranteed contents.
        auto keeps = std::move(*pendingKeeps_);
        pendingKeeps_->clear();
        for (auto& o : keeps)
            if (o) engine_->keepAcrossLoads(*o);
    });
}

// Members go in reverse order of declaration, so engine_ is destroyed first, while the list its
// observer uses still exists. Keep engine_ declared last.
TestWorld::~TestWorld() = default;

int TestWorld::objectCount(bool includeInactive) const {
    int n = 0;
    engine_->forEachObject([&](GameObject&) { ++n; }, includeInactive);
    return n;
}

std::vector<std::string> TestWorld::logLines() const {
    std::vector<std::string> out;
    for (const LogLine& l : engine_->log().lines()) out.push_back(l.text);
    return out;
}

bool TestWorld::logged(std::string_view text) const {
    for (const LogLine& l : engine_->log().lines())
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

std::vector<std::string>& TestWorld::events() { return engine_->processState<RecordedEvents>().lines; }

// Matches anywhere in the event, not just at the start: "A:" finds "A:update" and also
// "BA:update".
std::vector<std::string> TestWorld::events(std::string_view filter) {
    std::vector<std::string> out;
    for (const auto& e : events())
        if (e.find(filter) != std::string::npos) out.push_back(e);
    return out;
}

void TestWorld::defineScene(const std::string& name, std::function<void(SceneBuild&)> build, int buildIndex) {
    engine_->scenes().registerScene(
        name,
        [build = std::move(build)](Engine& engine, Scene& scene) {
            // Lives only for this call, so a builder must not keep a reference to it for later.
            SceneBuild s(engine, scene);
            build(s);
        },
        buildIndex);
}

void TestWorld::defineSceneJson(const std::string& name, std::string json, int buildIndex) {
    engine_->scenes().registerScene(
        name,
        [name, json = std::move(json), keeps = pendingKeeps_](Engine& engine, Scene& scene) {
            const std::string file = name + ".json";
            Value doc;
            try {
                doc = parseJson(json);
            } catch (const JsonError& e) {
                throw ContentError(file, "", std::string("not valid JSON: ") + e.what());
            }
            // Kept once the scene has loaded, as the scene manager does for its files.
            for (GameObject* kept : buildScene(engine, scene, doc, file, &engine.scenes().prefabs()))
                keeps->emplace_back(kept);
        },
        buildIndex);
}

void TestWorld::definePrefabJson(const std::string& name, const std::string& json) {
    // Parsed right here, unlike scene text, so malformed JSON throws JsonError from this call.
    engine_->scenes().prefabs().add(name, parseJson(json), name + ".json");
}

void TestWorld::loadScene(const std::string& name) { engine_->scenes().loadNow(name); }

void TestWorld::useContent(const std::filesystem::path& dir) {
    // The folder is loaded before setContent is called, so if loading throws, the current content
    // stays in place.
    engine_->scenes().setContent(std::make_shared<const Content>(Content::load(dir)));
}

}  // namespace duskfall::test
