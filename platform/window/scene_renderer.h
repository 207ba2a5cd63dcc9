#pragma once
// SceneRenderer: draws a DrawList: every shape flat shaded by one light from above
// and the scene's ambient light (render_settings.h), fading into the fog with distance (the fog is the colour the view
// is cleared to), then the player's weapon over it in view space. Needs a current OpenGL 3.3 core context for its whole
// life.
//
// Shapes are uploaded once: the unit cube, sphere and cylinder (rebuilt when the
// quality level asks for other segment counts) and each mesh by its `meshKey`. A mesh
// asset kind joins by giving its items Shape::Mesh and a key of its own.
//
// The 3D view is drawn at the quality level's share of the window's pixels into an
// offscreen picture and scaled up to the window; at full scale it is drawn straight.

#include <cstdint>
#include <memory>

#include "platform/core/math.h"

namespace duskfall {

class DrawList;
struct QualityLevel;

class SceneRenderer {
public:
    /// Clear and fog colour.
    static constexpr Color kFog{0.07f, 0.075f, 0.09f, 1};
    /// Fog density per metre (squared exponential: half gone at about 50 m).
    static constexpr float kFogDensity = 0.017f;

    /// Throws GraphicsError when a shader does not build.
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Draws the world at `alpha` (0: the previous simulated frame, 1: the last one)
    /// over the whole `width` x `height` window, lit by the sun and `ambient`.
    void draw(const DrawList& list, float alpha, int width, int height, const QualityLevel& quality,
              const Color& ambient);

    /// Triangles drawn by the last `draw`.
    std::size_t trianglesDrawn() const { return triangles_; }

private:
    struct Gpu;
    void drawItems(const DrawList& list, float alpha, const Mat4& viewProj, const Vec3& eye);
    void prepareTarget(int width, int height, float scale);
    std::unique_ptr<Gpu> gpu_;
    std::size_t triangles_ = 0;
};

}  // namespace duskfall
