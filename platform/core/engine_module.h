#pragma once
// An engine module: a service such as physics or navigation that the frame loop
// drives at fixed points. Modules are added once after the engine is made and live as
// long as it does; components reach them with `engine.module<T>()`.

namespace duskfall {

class Engine;
struct Scene;

class EngineModule {
public:
    virtual ~EngineModule() = default;
    /// Once a frame, before anything else of it: between frames, as far as the scene
    /// can tell (what arrived from outside the engine is handed in here).
    virtual void frameBegin() {}
    /// One fixed step of `dt` scaled seconds, after the components' fixedUpdate.
    virtual void fixedStep(double dt) { (void)dt; }
    /// Once a frame, just before the components' update (input is latched here).
    virtual void beforeUpdate() {}
    /// Once a frame, after the components' update (navigation moves agents here).
    virtual void frameUpdate(double dt) { (void)dt; }
    /// After a scene's objects exist, before any of them wakes up (bake navigation here).
    virtual void sceneBuilt(Scene& scene) { (void)scene; }
    /// After a scene's objects exist and woke up.
    virtual void sceneLoaded(Scene& scene) { (void)scene; }
    /// Before a scene's objects are destroyed.
    virtual void sceneUnloading(Scene& scene) { (void)scene; }
};

}  // namespace duskfall
