#pragma once
// The scene manager: loads scenes by name or build index, at once (at the start of the
// next frame) or asynchronously (done two frames later), replacing every loaded scene
// except the one of objects kept across loads.
//
// A scene comes from a builder registered in code (tests, generated scenes) or from
// content/scenes/<name>.json when the name is in the build list; its prefab instances
// come from content/prefabs/ (`prefabs`, parsed once and kept while the content is). A load that fails (a
// name not in the build list, a damaged file) changes nothing: the running scene stays,
// one error line names the scene and the fault, and `lastError` keeps it.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/content.h"

namespace duskfall {

class Engine;
class PrefabLibrary;
struct Scene;

/// An asynchronous load in progress; routines wait for `isDone`.
struct SceneLoadOperation {
    std::string sceneName;
    bool isDone = false;
    bool failed = false;
    float progress = 0;
    std::string error;
};

class SceneManager {
public:
    using Builder = std::function<void(Engine&, Scene&)>;

    explicit SceneManager(Engine& engine);
    ~SceneManager();

    /// Uses a content folder (build list, scene files) and loads its assets.
    void setContent(std::shared_ptr<const Content> content);
    const Content* content() const { return content_.get(); }
    /// The prefabs scene files may place: those of the content folder, and any a test adds.
    PrefabLibrary& prefabs() { return *prefabs_; }
    /// A scene built in code. `buildIndex` -1 takes the content build list's index, if any.
    void registerScene(std::string name, Builder build, int buildIndex = -1);
    bool hasScene(std::string_view name) const;

    /// Loads at the start of the next frame.
    void loadScene(std::string_view name);
    void loadScene(int buildIndex);
    /// Loads two frames from now; the operation reports when it is done.
    std::shared_ptr<SceneLoadOperation> loadSceneAsync(std::string_view name);
    std::shared_ptr<SceneLoadOperation> loadSceneAsync(int buildIndex);
    /// Loads now (drivers and tests, outside a frame). Throws ContentError on failure.
    void loadNow(std::string_view name);

    std::string activeSceneName() const;
    int activeSceneBuildIndex() const;
    const std::optional<std::string>& lastError() const { return lastError_; }

    /// Frame phase 1: performs the loads that are due.
    void applyPending();

    /// Told after every completed load (the trace).
    void addLoadObserver(std::function<void(const Scene&)> observer) { observers_.push_back(std::move(observer)); }

private:
    struct Pending {
        std::string name;
        std::uint64_t dueFrame;
        std::shared_ptr<SceneLoadOperation> op;
    };
    std::optional<std::string> nameFor(int buildIndex);
    void request(std::string name, std::uint64_t framesAhead, std::shared_ptr<SceneLoadOperation> op);
    void perform(const std::string& name);
    int buildIndexOf(const std::string& name) const;

    Engine& engine_;
    std::shared_ptr<const Content> content_;
    std::unique_ptr<PrefabLibrary> prefabs_;
    std::map<std::string, std::pair<Builder, int>, std::less<>> builders_;
    std::vector<Pending> pending_;
    std::optional<std::string> lastError_;
    std::vector<std::function<void(const Scene&)>> observers_;
};

}  // namespace duskfall
