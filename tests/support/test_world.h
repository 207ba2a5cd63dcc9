#pragma once
// TestWorld: one fresh engine per test case, with everything that could vary between
// runs pinned down: a fixed random seed, an empty memory store, a FixedClock, the
// headless frame step (1/60 s) and a registry of every platform and game component
// class plus the test classes below.
//
//   TestWorld w;
//   Recorder* r = w.recorder("Door");     // object "Door" with a Recorder
//   w.frames(2);
//   EXPECT_THAT(w.events("Door:"), ElementsAre("Door:awake", "Door:onEnable", ...));
//
// `Recorder` appends "<label>:<hook>" to the engine's event list for every hook it
// gets, so tests assert the lifecycle as a vector of strings. A test can hang an
// action on any hook (`r->on("update", [](Recorder& self) { ... })`); the action runs
// right after the event is recorded.
//
// Scenes built in code: `w.defineScene("Level", [](SceneBuild& s) { s.recorder("A"); })`
// then `w.loadScene("Level")` (at once) or `w.engine().scenes().loadScene("Level")`
// (next frame). `defineSceneJson` registers a scene from scene-file text,
// `definePrefabJson` a prefab its instances name, and `ContentDir` writes a throw-away
// content folder (build.json, scenes/*.json, prefabs/*.json).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/reflection.h"
#include "platform/prefs/preference_store.h"
#include "tests/support/temp_dir.h"

namespace duskfall::test {

/// The events Recorder components wrote, in order; one list per engine.
struct RecordedEvents {
    std::vector<std::string> lines;
};

/// A component that writes down every hook and message it gets.
class Recorder : public Component {
public:
    using Action = std::function<void(Recorder&)>;

    // Described fields (scene files, instantiate).
    std::string label;  ///< event prefix; the object's name when empty
    float speed = 0;
    int count = 0;
    bool flag = false;
    Vec3 offset{0, 0, 0};
    Ref<GameObject> target;
    Ref<Transform> anchor;
    Ref<Recorder> peer;
    std::vector<Ref<GameObject>> targets;

    /// Runs `action` each time `hook` ("awake", "update", "Ping" ...) is recorded.
    Recorder& on(const std::string& hook, Action action) {
        actions_[hook] = std::move(action);
        return *this;
    }
    /// Appends "<label>:<what>" to the event list.
    void record(const std::string& what);
    std::string name() const { return label.empty() ? gameObject().name() : label; }

    void awake() override { hook("awake"); }
    void onEnable() override { hook("onEnable"); }
    void onDisable() override { hook("onDisable"); }
    void start() override { hook("start"); }
    void update() override { hook("update"); }
    void lateUpdate() override { hook("lateUpdate"); }
    void fixedUpdate() override { hook("fixedUpdate"); }
    void onApplicationFocus(bool focused) override {
        hook(focused ? "onApplicationFocus(true)" : "onApplicationFocus(false)");
    }
    void onDestroy() override { hook("onDestroy"); }

    // Methods by name (messages, invokes, buttons).
    void Ping() { hook("Ping"); }
    void Hit(float amount);
    void Count(int n) { hook("Count(" + std::to_string(n) + ")"); }
    // By value on purpose: methods called by name may take their string either way.
    void Say(std::string text) { hook("Say(" + text + ")"); }  // NOLINT(performance-unnecessary-value-param)
    /// A routine method: "Blink:begin", one frame, "Blink:end".
    Routine Blink();

    static void describe(ClassBuilder<Recorder>& c);

    // The component helpers, open to tests.
    using Component::broadcastMessage;
    using Component::cancelInvoke;
    using Component::destroy;
    using Component::find;
    using Component::instantiate;
    using Component::invoke;
    using Component::invokeRepeating;
    using Component::isInvoking;
    using Component::isRoutineRunning;
    using Component::sendMessage;
    using Component::sendMessageUpwards;
    using Component::startRoutine;
    using Component::stopAllRoutines;
    using Component::stopRoutine;
    using Component::time;

private:
    void hook(const std::string& what);
    std::map<std::string, Action> actions_;
};

/// A component with no hooks and no methods: a second type to look for.
class Marker : public Component {
public:
    int value = 0;
    static void describe(ClassBuilder<Marker>& c) { c.field("value", &Marker::value); }
};

/// Defined once by each test program: the component classes its scenes use
/// (nothing for the core suite; registerPlatformComponents, registerGameComponents ...).
void registerSuiteComponents(ComponentRegistry& registry);

/// The suite's classes + Recorder ("Recorder") and Marker ("Marker"), mutable so a
/// suite can add classes of its own before handing it to a TestWorld.
std::shared_ptr<ComponentRegistry> newTestRegistry();
/// newTestRegistry(), built once.
std::shared_ptr<const ComponentRegistry> testRegistry();

/// Helpers for a scene builder registered in code.
class SceneBuild {
public:
    SceneBuild(Engine& engine, Scene& scene) : engine_(engine), scene_(scene) {}
    Engine& engine() { return engine_; }
    Scene& scene() { return scene_; }
    GameObject* make(std::string name, GameObject* parent = nullptr) {
        return engine_.createObjectIn(scene_, std::move(name), parent);
    }
    template <class T>
    T* add(GameObject* object) {
        return object->addComponent<T>();
    }
    Recorder* recorder(std::string name, GameObject* parent = nullptr) {
        return add<Recorder>(make(std::move(name), parent));
    }

private:
    Engine& engine_;
    Scene& scene_;
};

/// A throw-away content folder: build.json, scenes/<name>.json, assets.json.
class ContentDir {
public:
    ContentDir();

    const std::filesystem::path& path() const { return dir_.path(); }
    /// Writes build.json listing `scenes` in build order.
    void buildList(const std::vector<std::string>& scenes);
    void scene(const std::string& name, const std::string& json);
    void prefab(const std::string& name, const std::string& json);
    /// Any file below the folder ("build.json", "assets.json").
    void write(const std::string& relative, const std::string& text);

private:
    TempDir dir_{"duskfall-content"};
};

struct TestWorldOptions {
    std::uint64_t seed = 20240611;
    /// Default: testRegistry().
    std::shared_ptr<const ComponentRegistry> registry;
    /// The fixed clock starts here (UTC), in a zone `utcOffsetMinutes` from UTC.
    std::int64_t utcMillis = civilToMillis(2024, 6, 11, 12, 0, 0);
    int utcOffsetMinutes = 0;
    double frameDeltaTime = 1.0 / 60.0;
    double fixedDeltaTime = 0.02;
    /// Default: a new empty store. A store shared by worlds made one after the other
    /// is one device running the game again (a new process, the same saved state).
    std::shared_ptr<MemoryPreferenceStore> store = nullptr;
};

/// No fixed steps within a test's frames, so event lists show only the frame phases
/// under test.
inline TestWorldOptions noFixedSteps() {
    TestWorldOptions o;
    o.fixedDeltaTime = 1000;
    return o;
}

class TestWorld {
public:
    TestWorld() : TestWorld(TestWorldOptions{}) {}
    explicit TestWorld(std::shared_ptr<const ComponentRegistry> registry);
    explicit TestWorld(TestWorldOptions options);
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    Engine& engine() { return *engine_; }
    Engine* operator->() { return engine_.get(); }
    FixedClock& clock() { return *clock_; }
    MemoryPreferenceStore& store() { return *store_; }
    Time& time() { return engine_->time(); }

    // Frames.
    void frames(int n = 1) { engine_->runFrames(n); }
    /// Real seconds at the frame step (60 frames a second by default).
    void seconds(double s) { engine_->runSeconds(s); }
    std::uint64_t frameCount() const { return engine_->time().frameCount(); }

    // Objects.
    GameObject* make(std::string name = "GameObject", GameObject* parent = nullptr) {
        return engine_->createObject(std::move(name), parent);
    }
    template <class T>
    T* add(GameObject* object) {
        return object->addComponent<T>();
    }
    /// A new object with a Recorder.
    Recorder* recorder(std::string name, GameObject* parent = nullptr) {
        return add<Recorder>(make(std::move(name), parent));
    }
    GameObject* find(std::string_view nameOrPath) const { return engine_->find(nameOrPath); }
    /// Objects of every loaded scene that are not being destroyed (templates not counted).
    int objectCount(bool includeInactive = true) const;

    // Store.
    void setInt(std::string_view key, std::int32_t v) { engine_->prefs().setInt(key, v); }
    void setString(std::string_view key, const std::string& v) { engine_->prefs().setString(key, v); }
    std::int32_t getInt(std::string_view key) const { return engine_->prefs().getInt(key); }
    std::string getString(std::string_view key) const { return engine_->prefs().getString(key); }

    // Log.
    std::vector<std::string> logLines() const;
    /// True when some log line contains `text`.
    bool logged(std::string_view text) const;
    std::size_t errorCount() const { return engine_->log().count(LogLevel::Error); }

    // Recorded events.
    std::vector<std::string>& events();
    /// The events that contain `filter`, in order.
    std::vector<std::string> events(std::string_view filter);
    void clearEvents() { events().clear(); }

    // Scenes.
    void defineScene(const std::string& name, std::function<void(SceneBuild&)> build, int buildIndex = -1);
    /// A scene from scene-file text, reported under the file name "<name>.json".
    void defineSceneJson(const std::string& name, std::string json, int buildIndex = -1);
    /// A prefab from text that scenes defined here may place, reported as "<name>.json"
    /// (until useContent replaces the prefabs with a content folder's).
    void definePrefabJson(const std::string& name, const std::string& json);
    /// Loads a scene now, outside a frame. Throws ContentError when it fails.
    void loadScene(const std::string& name);
    /// Uses a content folder (build list and scene files).
    void useContent(const std::filesystem::path& dir);

private:
    std::shared_ptr<FixedClock> clock_;
    std::shared_ptr<MemoryPreferenceStore> store_;
    std::shared_ptr<std::vector<Ref<GameObject>>> pendingKeeps_ = std::make_shared<std::vector<Ref<GameObject>>>();
    std::unique_ptr<Engine> engine_;
};

}  // namespace duskfall::test
