/*
 * Turns load requests into pending entries stamped with a due frame, and performs the due ones
 * when applyPending runs. A build index is first resolved to a name, so both kinds of request
 * share one path. The replacement scene is built beside the running ones, and the old scenes are
 * unloaded once that has succeeded. loadNow skips the queue and lets the exception reach its
 * caller, while queued loads turn a ContentError into lastError_, a log line and a failed
 * operation.
 */
#include "platform/scene/scene_manager.h"

#include "platform/core/engine.h"
#include "platform/scene/prefab_library.h"
#include "platform/scene/scene_file.h"

namespace duskfall {

SceneManager::SceneManager(Engine& engine) : engine_(engine), prefabs_(std::make_unique<PrefabLibrary>()) {}
SceneManager::~SceneManager() = default;

// The prefab library is replaced along with the content, so prefabs added to the previous library
// by hand are gone afterwards. Null content is accepted and leaves a library built on an empty
// path.
void SceneManager::setContent(std::shared_ptr<const Content> content) {
    content_ = std::move(content);
    prefabs_ = std::make_unique<PrefabLibrary>(content_ ? content_->prefabsDir() : std::filesystem::path{});
    if (content_) content_->loadAssets(engine_.assets(), engine_.registry());
}

void SceneManager::registerScene(std::string name, Builder build, int buildIndex) {
    builders_[std::move(name)] = {std::move(build), buildIndex};
}

bool SceneManager::hasScene(std::string_view name) const {
    if (builders_.count(name)) return true;
    return content_ && content_->buildIndex(std::string(name)) >= 0;
}

// A builder registered with -1 falls through to the content's build list; without content, or for
// a name unknown to both, the result is -1.
int SceneManager::buildIndexOf(const std::string& name) const {
    if (auto it = builders_.find(name); it != builders_.end() && it->second.second >= 0) return it->second.second;
    return content_ ? content_->buildIndex(name) : -1;
}

// Registered builders are searched before the content's build list. On a miss lastError_ is set
// before returning, which loadSceneAsync(int) relies on for its operation's error text.
std::optional<std::string> SceneManager::nameFor(int buildIndex) {
    for (const auto& [name, entry] : builders_)
        if (entry.second == buildIndex) return name;
    if (content_)
        if (auto n = content_->sceneAt(buildIndex)) return n;
    lastError_ =
        "scene with build index " + std::to_string(buildIndex) + " cannot be loaded: it is not in the build list";
    engine_.log().error(*lastError_);
    return std::nullopt;
}

// If the next frame to begin is number 10, loadScene (1 ahead) is due in frame 10 and
// loadSceneAsync (2 ahead) in frame 11.
void SceneManager::request(std::string name, std::uint64_t framesAhead, std::shared_ptr<SceneLoadOperation> op) {
    // framesAhead 1 is the next frame to begin: the one after the running frame, or,
    // between frames, the very next step.
    pending_.push_back({std::move(name), engine_.time().nextFrameNumber() + framesAhead - 1, std::move(op)});
}

void SceneManager::loadScene(std::string_view name) { request(std::string(name), 1, nullptr); }

void SceneManager::loadScene(int buildIndex) {
    if (auto name = nameFor(buildIndex)) request(*name, 1, nullptr);
}

std::shared_ptr<SceneLoadOperation> SceneManager::loadSceneAsync(std::string_view name) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->sceneName = std::string(name);
    request(op->sceneName, 2, op);
    return op;
}

std::shared_ptr<SceneLoadOperation> SceneManager::loadSceneAsync(int buildIndex) {
    if (auto name = nameFor(buildIndex)) return loadSceneAsync(*name);
    // An index that resolves to nothing still yields an operation, already done and failed, so a
    // routine waiting on isDone does not wait forever.
    auto op = std::make_shared<SceneLoadOperation>();
    op->isDone = op->failed = true;
    op->error = lastError_.value_or("");
    return op;
}

void SceneManager::applyPending() {
    if (pending_.empty()) return;
    const std::uint64_t now = engine_.time().frameCount();
    // Due entries leave pending_ before any load runs: builders and observers called by perform
    // may request further loads, which would grow the vector while it was being walked.
    std::vector<Pending> due;
    std::erase_if(pending_, [&](Pending& p) {
        if (p.dueFrame > now) return false;
        due.push_back(std::move(p));
        return true;
    });
    for (Pending& p : due) {
        try {
            perform(p.name);
        } catch (const ContentError& e) {
            lastError_ = e.what();
            engine_.log().error(std::string("scene \"") + p.name + "\" cannot be loaded: " + e.what());
            if (p.op) {
                p.op->failed = true;
                p.op->error = e.what();
            }
        }
        // Failed loads are marked done as well, so a waiter has to look at failed to tell the two
        // apart.
        if (p.op) {
            p.op->isDone = true;
            p.op->progress = 1;
        }
    }
}

void SceneManager::loadNow(std::string_view name) { perform(std::string(name)); }

void SceneManager::perform(const std::string& name) {
    // Build the new scene completely before touching the running one, so that a
    // failed load leaves everything as it was.
    Scene& scene = engine_.createScene(name, buildIndexOf(name));
    std::vector<GameObject*> keep;
    try {
        // A registered builder wins over a content scene of the same name.
        if (auto it = builders_.find(name); it != builders_.end()) {
            it->second.first(engine_, scene);
        } else if (content_ && content_->buildIndex(name) >= 0) {
            const auto file = content_->sceneFile(name);
            keep = buildScene(engine_, scene, readSceneDocument(file), file.string(), prefabs_.get());
        } else {
            throw ContentError(name, "", "not in the build list");
        }
    } catch (...) {
        // The half-built scene is discarded for any exception type, then the exception goes on to
        // applyPending or to loadNow's caller.
        engine_.unloadScene(scene);
        throw;
    }
    // Collected first, so that unloadScene does not work on the list of loaded scenes while it is
    // being walked. The scene of kept objects is passed over.
    std::vector<Scene*> old;
    for (const auto& s : engine_.loadedScenes())
        if (s.get() != &scene && !s->kept) old.push_back(s.get());
    for (Scene* s : old) engine_.unloadScene(*s);
    engine_.setActiveScene(scene);
    engine_.finishSceneLoad(scene);
    // Roots are moved out after finishSceneLoad, because buildScene hands them back to be kept
    // once the scene has loaded.
    for (GameObject* o : keep) engine_.keepAcrossLoads(*o);
    lastError_.reset();
    for (auto& obs : observers_) obs(scene);
}

std::string SceneManager::activeSceneName() const {
    const Scene* s = engine_.activeScene();
    return s ? s->name : std::string();
}

int SceneManager::activeSceneBuildIndex() const {
    const Scene* s = engine_.activeScene();
    return s ? s->buildIndex : -1;
}

}  // namespace duskfall
