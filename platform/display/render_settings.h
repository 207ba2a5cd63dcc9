#pragma once
// RenderSettings: the lighting of the active scene as the window draws it: the ambient
// light colour, the light every surface gets whatever way it faces.
//
//   RenderSettings::of(engine()).setAmbientLight(Color::red());   // a nightmare level
//
// Each scene starts from its own setting, so a colour one level set does not outlive
// it: the scene file's `"settings": {"lighting": {"ambientLight": [r, g, b, a]}}`, or
// `defaultAmbientLight` without one. The settings follow the active scene: the first
// use after another scene became active starts from that scene's setting. Headless
// they are kept and read back; nothing of the simulation depends on them. The window
// lights each surface with ambient + 0.7 × the sun's share.
//
// Per engine (Engine::processState), reached with `RenderSettings::of(engine)`.

#include "platform/core/math.h"

namespace duskfall {

class Engine;
class Value;

class RenderSettings {
public:
    /// The settings of `engine`'s active scene.
    static RenderSettings& of(Engine& engine);

    /// A dim grey: the share of light a surface turned away from the sun keeps.
    static constexpr Color defaultAmbientLight{0.3f, 0.3f, 0.3f, 1};

    const Color& ambientLight() const { return ambientLight_; }
    void setAmbientLight(const Color& color) { ambientLight_ = color; }

    /// The ambient light a scene's settings ask for (`defaultAmbientLight` when they
    /// name none or a malformed one).
    static Color sceneAmbientLight(const Value& sceneSettings);

private:
    int sceneHandle_ = -1;
    Color ambientLight_ = defaultAmbientLight;
};

}  // namespace duskfall
